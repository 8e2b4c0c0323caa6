// The console's system page: facts about the engine, the operating system
// and the display, in three tabs.

#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SystemInfo.h"
#include "game/foundation/debug/Skywisp.h"

using engine::Gui;

namespace {

std::string Truth(bool lValue) {
  return lValue ? "True" : "False";
}

// Formats the arguments and shows the result as one label. The temporaries in the argument list
// live until the call ends, so callers can pass freshly built strings.
void Line(std::string_view lFormat, std::initializer_list<engine::FormatArg> lArgs) {
  Gui::Label(engine::Format(lFormat, lArgs));
}

}  // namespace

void Skywisp::Init_System() {
  m_UpdateScreen.Clear();
  m_DrawScreen = &Skywisp::Draw_System;
  // The window goes to the top left corner: a 1000 by 600 screen gives 900 by 300. With x at 0, a
  // later Init_Menu centres the menu again unless the window has been dragged sideways.
  m_WindowRect = {0, 0, 0.9f * float(m_ScreenWidth), 0.5f * float(m_ScreenHeight)};
  // Needs the new width, and also sets the tab back to 0, so the page opens on its engine facts.
  TitleBarRule(m_WindowRect.width);
  m_ScrollPos = {0, 0};
}

void Skywisp::Draw_System(int /*lWindow*/) {
  // True means the window was minimised or the menu has taken over, so nothing more of this page
  // may be drawn in the pass.
  if (TopBar(&Skywisp::Init_Menu)) return;
  m_ToolbarIndex = Gui::Toolbar(m_ToolbarIndex, m_SystemToolbarLabels);
  // The three tabs share one scroll position, and changing tab here does not reset it.
  m_ScrollPos = Gui::BeginScrollView(m_ScrollPos);
  Gui::Space(10);
  engine::Engine& lEngine = GetEngine();
  // The services are asked again in each pass and nothing is stored in the console, so the page
  // follows whatever they report at that moment.
  const engine::SystemFacts& lFacts = lEngine.Service<engine::SystemInfo>().Facts();
  const engine::Application& lApp = lEngine.Service<engine::Application>();
  const engine::Platform& lPlatform = lEngine.Service<engine::Platform>();
  // The cases leave by break, not return, so that the scroll view opened above is closed at the
  // end whichever tab is drawn.
  switch (m_ToolbarIndex) {
    case 0: {
      engine::ResourceService& lResources = lEngine.Service<engine::ResourceService>();
      Line("Data Path : {0}", {lResources.ContentRoot().string()});
      Line("Persistent Data Path : {0}",
           {lEngine.Service<engine::PrefsService>().DataDirectory().string()});
      Line("Engine Version : {0}", {lFacts.engineVersion});
      Line("Platform Name : {0}", {std::string(lApp.PlatformName())});
      Line("Streamed Bytes : {0}", {lFacts.streamedBytes});
      Line("System Language : {0}", {std::string(lPlatform.SystemLanguage())});
      // The size is narrowed to int for the format argument; only the number of scenes is shown,
      // not their names.
      Line("Level Count : {0}", {int(lResources.BuildScenes().size())});
      Line("Run In Background : {0}", {Truth(lFacts.runInBackground)});
      Line("Web Security Enabled : {0}", {Truth(lFacts.webSecurityEnabled)});
      break;
    }
    case 1: {
      Line("Device Model : {0}", {lPlatform.DeviceModel()});
      Line("Device Name : {0}", {lPlatform.DeviceName()});
      Line("Device Type : {0}", {lFacts.deviceType});
      Line("Device Unique Identifier : {0}", {lFacts.deviceUniqueIdentifier});
      Line("Vibration : {0}", {Truth(lFacts.supportsVibration)});
      // These two answers come from Input, unlike the vibration line above, which reads the facts
      // record.
      Line("Gyroscope : {0}", {Truth(engine::Input::GyroscopePresent())});
      Line("Accelerometer : {0}", {Truth(engine::Input::AccelerometerPresent())});
      Line("OS : {0}", {lFacts.operatingSystem});
      Line("System Memory Size : {0}", {lFacts.systemMemoryMegabytes});
      Line("Processor Type : {0}", {lFacts.processorType});
      Line("Processor Count : {0}", {lFacts.processorCount});
      Line("Device Orientation : {0}", {lFacts.deviceOrientation});
      const std::vector<std::string>& lJoysticks = engine::Input::ControllerNames();
      // Numbering starts at 0, so two controllers give Joystick 0 and Joystick 1; an empty list
      // adds no rows. The index also serves as the id of the row.
      for (size_t i = 0; i < lJoysticks.size(); ++i) {
        Gui::PushId(int(i));
        Line("Joystick {0} : {1}", {int(i), lJoysticks[i]});
        Gui::PopId();
      }
      break;
    }
    // Takes any index other than 0 and 1, so a tab added to the labels would show the display
    // facts until it has its own case.
    default:
      Line("Resolution : {0} x {1} @ {2}",
           {lApp.ScreenWidth(), lApp.ScreenHeight(), lFacts.refreshRate});
      Line("Display : {0} x {1}", {lApp.ScreenWidth(), lApp.ScreenHeight()});
      Line("Graphics Device ID : {0}", {lFacts.graphicsDeviceId});
      Line("Graphics Device Name: {0}", {lFacts.graphicsDeviceName});
      Line("Graphics Device Vendor: {0}", {lFacts.graphicsDeviceVendor});
      Line("Graphics Device Version: {0}", {lFacts.graphicsDeviceVersion});
      // The float is turned into text by FloatText first, so its form is settled there and not by
      // the format string.
      Line("DPI {0}", {engine::FloatText(lApp.ScreenDpi())});
      Line("Orientation {0}", {lFacts.screenOrientation});
      Line("Graphics Memory Size : {0}", {lFacts.graphicsMemoryMegabytes});
      Line("Shader Level : {0}", {lFacts.shaderLevel});
      Line("Max Texture Size : {0}", {lFacts.maxTextureSize});
      Line("Render Textures : {0}", {Truth(lFacts.supportsRenderTextures)});
      Line("Shadows : {0}", {Truth(lFacts.supportsShadows)});
      Line("Image Effects : {0}", {Truth(lFacts.supportsImageEffects)});
      Line("Stencil : {0}", {lFacts.supportsStencil});
      Line("Sparse Textures : {0}", {Truth(lFacts.supportsSparseTextures)});
      Line("Render To Cubemap : {0}", {Truth(lFacts.supportsRenderToCubemap)});
      Line("Speaker Mode : {0}", {lFacts.speakerMode});
      break;
  }
  Gui::EndScrollView();
}
