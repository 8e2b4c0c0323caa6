/*
 * Builds a credits table from a JSON document once, then scrolls it upwards each time the screen
 * is enabled and calls BackPressed at the end. Build creates the titles, groups and footer as
 * children of the main table, with _ProcessGroup adding a heading and a nested table of names for
 * each group. OnEnable measures the result to set the scroll distance, so building has to come
 * first. _Tick then moves the table frame by frame, at a speed that PressCallback switches through
 * m_Pressed. Malformed entries are logged and left out while the rest is still built.
 */
#include "game/ui/settings/Credits.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <optional>
#include <utility>

#include "engine/content/ClassRegistry.h"
#include "engine/core/Ascii.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Handlers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/Widget.h"
#include "game/foundation/base/Generic.h"
#include "game/foundation/localisation/LocalisationManager.h"
#include "game/foundation/localisation/UILocalisation.h"
#include "game/online/wire/WireJson.h"

ENGINE_REGISTER(Credits);
ENGINE_HANDLER(Credits, BackPressed);

namespace {

// The member as text: a string as it stands, anything else (or nothing) as "".
std::string StringMember(const JsonMap& lMap, std::string_view lKey) {
  const JsonValue* lValue = lMap.Find(lKey);
  const std::string* lText = lValue ? lValue->Get<std::string>() : nullptr;
  return lText ? *lText : std::string();
}

// Any value shown as text: strings as they stand, numbers in the game's one number form.
std::string ValueText(const JsonValue& lValue) {
  // Null, arrays and objects match none of these types and give an empty text.
  if (const std::string* s = lValue.Get<std::string>()) return *s;
  if (const int64_t* i = lValue.Get<int64_t>()) return std::to_string(*i);
  if (const double* d = lValue.Get<double>()) return engine::FloatText(*d);
  if (const bool* b = lValue.Get<bool>()) return *b ? "True" : "False";
  return std::string();
}

// "256x128": two decimal integers joined by a lower-case x.
std::optional<std::pair<int, int>> ParseSize(std::string_view lSize) {
  const size_t lX = lSize.find('x');
  if (lX == std::string_view::npos) return std::nullopt;
  auto lNumber = [](std::string_view lPart) -> std::optional<int> {
    int lValue = 0;
    const char* lEnd = lPart.data() + lPart.size();
    auto [lPtr, lErr] = std::from_chars(lPart.data(), lEnd, lValue);
    if (lPart.empty() || lErr != std::errc() || lPtr != lEnd || lValue < 0) return std::nullopt;
    return lValue;
  };
  std::optional<int> lWidth = lNumber(lSize.substr(0, lX));
  std::optional<int> lHeight = lNumber(lSize.substr(lX + 1));
  if (!lWidth || !lHeight) return std::nullopt;
  return std::make_pair(*lWidth, *lHeight);
}

}  // namespace

void Credits::Fields(engine::FieldVisitor& v) {
  v.Field("m_CreditsFile", m_CreditsFile);
  v.Field("m_MainTable", m_MainTable);
  v.Field("m_PressButton", m_PressButton);
  v.Field("m_NormalSpeed", m_NormalSpeed);
  v.Field("m_PressedSpeed", m_PressedSpeed);
  v.Field("m_Textures", m_Textures);
}

void Credits::OnEnable() {
  // Building and subscribing happen on the first showing only. The subscription outlives
  // OnDisable, so repeating it would add another callback each time. The flag is set even when
  // Build gave up, so an unreadable document is not tried again.
  if (!m_Initialized) {
    Build();
    // The start offset counts twice on top of the height: a table 3000 high starting at y -400
    // gets 3000 + 2 * 400 = 3800. Later showings take the height alone.
    m_DeltaToMove = TableHeight() + 2 * std::fabs(m_InitPos.y);
    if (m_PressButton) {
      engine::Ref<Credits> lSelf(this);
      m_PressButton->onPress.Subscribe(
          [lSelf](engine::EventListener& lSender, bool lPressed) {
            if (lSelf) lSelf->PressCallback(lSender, lPressed);
          },
          lSelf);
    }
    m_Initialized = true;
  } else {
    m_DeltaToMove = TableHeight();
    if (m_ScrollingTransform) m_ScrollingTransform->SetLocalPosition(m_InitPos);
  }
  m_MovedDistance = 0;
  StartRoutine("_Tick", _Tick());
}

void Credits::OnDisable() {
  // _Tick stops with the screen, and the next OnEnable starts a new one with the moved distance
  // back at 0.
  StopRoutine("_Tick");
}

void Credits::PressCallback(engine::EventListener& /*lSender*/, bool lPressed) {
  // _Tick reads the flag anew for every step, so a press or release changes the speed from its
  // next step on.
  m_Pressed = lPressed;
}

float Credits::TableHeight() const {
  if (!m_MainTable) return 0;
  // Measured relative to the table's own transform. A missing table or a height that is not
  // positive counts as 0, so the distance never shrinks below the offset part.
  const engine::Bounds lBounds =
      engine::Widget::CalculateBounds(m_MainTable->Owner(), &m_MainTable->Owner().GetTransform());
  const float lHeight = lBounds.Size().y;
  return lHeight > 0 ? lHeight : 0;
}

// Counts and logs one rejected part; the caller decides how to carry on. Build resets the count.
void Credits::Skip(const std::string& lWhy) {
  ++m_SkippedEntries;
  engine::Log::Error("Credits: skipping " + lWhy, this);
}

void Credits::Build() {
  m_SkippedEntries = 0;
  if (!m_MainTable) {
    engine::Log::Error("Credits: no main table to build into", this);
    return;
  }
  m_ScrollingTransform = &m_MainTable->Owner().GetTransform();
  // Taken before any scrolling, since later showings return the table to this position.
  m_InitPos = m_ScrollingTransform->LocalPosition();
  // Clears the table before the document is read, so a document that fails leaves no earlier rows
  // in place.
  Generic::DestroyChildren(m_ScrollingTransform);

  JsonValue lDocument;
  try {
    // A missing document is thrown so that it ends in the same log and return as one that fails to
    // parse.
    if (!m_CreditsFile) throw std::runtime_error("no credits document");
    lDocument = WireJson::Parse(m_CreditsFile->Text());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Credits: the credits document cannot be read: ") + e.what(),
                       this);
    return;
  }
  const JsonMap* lRoot = lDocument.Get<JsonMap>();
  if (!lRoot) {
    engine::Log::Error("Credits: the credits document is not an object", this);
    return;
  }

  // The rows are created in the order they should appear: title, subtitle, groups, footer.
  engine::Transform& lTable = *m_ScrollingTransform;
  _CreateLabel(lTable, HEADER_SIZE, DEFAULT_WIDTH, engine::TextAlignment::Center, 1)
      ->SetText(StringMember(*lRoot, "Title"));
  _CreateLabel(lTable, HEADER2_SIZE, DEFAULT_WIDTH, engine::TextAlignment::Center, 1)
      ->SetText(StringMember(*lRoot, "Subtitle"));
  const JsonValue* lGroups = lRoot->Find("Groups");
  const JsonList* lGroupList = lGroups ? lGroups->Get<JsonList>() : nullptr;
  // A document without "Groups" is accepted silently; only one of the wrong type is reported.
  if (lGroups && !lGroupList) Skip("\"Groups\", which is not an array");
  if (lGroupList) {
    for (const JsonValue& lGroup : *lGroupList) {
      const JsonMap* lGroupMap = lGroup.Get<JsonMap>();
      if (!lGroupMap) {
        Skip("a group that is not an object");
        continue;
      }
      _CreateSpacer(lTable, HEADER_SIZE);
      _ProcessGroup(*lGroupMap);
    }
  }
  _CreateSpacer(lTable, 140);
  _CreateLabel(lTable, BODY_SIZE, DEFAULT_WIDTH, engine::TextAlignment::Center, 2)
      ->SetText(StringMember(*lRoot, "Footer"));
  // The main table is laid out last, once all its rows exist and the two-column tables inside it
  // have been arranged by _ProcessGroup.
  m_MainTable->Reposition();
}

// A group is headed by its picture or, without one, by its name. A bad "ImageSize" loses only the
// picture: the spacer and the names still follow.
void Credits::_ProcessGroup(const JsonMap& lGroup) {
  engine::Transform& lTable = *m_ScrollingTransform;
  const std::string lImage = StringMember(lGroup, "Image");
  if (!lImage.empty()) {
    if (std::optional<std::pair<int, int>> lSize = ParseSize(StringMember(lGroup, "ImageSize")))
      _CreateTexture(lImage, lSize->first, lSize->second);
    else
      Skip("the picture \"" + lImage + "\", whose \"ImageSize\" is not <width>x<height>");
    _CreateSpacer(lTable, SMALL_SPACER);
  } else {
    _CreateLabel(lTable, HEADER2_SIZE, DEFAULT_WIDTH, engine::TextAlignment::Center, 1)
        ->SetText(StringMember(lGroup, "GroupName"));
  }

  const std::string lType = StringMember(lGroup, "Type");
  const bool lTitleAndName = engine::EqualsIgnoringAsciiCase(lType, "TitleAndName");
  const bool lTwoColumns = engine::EqualsIgnoringAsciiCase(lType, "TwoColumnName");
  const bool lOneColumn = engine::EqualsIgnoringAsciiCase(lType, "SingleColumnName");
  // A group of another type, or of none, keeps its heading and gets no names, with nothing logged.
  if (!lTitleAndName && !lTwoColumns && !lOneColumn) return;

  const JsonValue* lData = lGroup.Find("Data");
  const JsonList* lEntries = lData ? lData->Get<JsonList>() : nullptr;
  if (!lEntries) {
    Skip("the names of a \"" + lType + "\" group, whose \"Data\" is not an array");
    return;
  }
  engine::Table* lChild = _CreateTable(lOneColumn ? 1 : 2);
  engine::Transform& lCells = lChild->Owner().GetTransform();
  for (const JsonValue& lEntry : *lEntries) {
    if (lTitleAndName) {
      const JsonList* lPair = lEntry.Get<JsonList>();
      // A short entry is dropped before either label exists. Creating just one cell would shift
      // all later titles and names into the wrong column. Elements after the second are ignored.
      if (!lPair || lPair->size() < 2) {
        Skip("a \"TitleAndName\" entry without a title and a name");
        continue;
      }
      // A title that is not a string still gets an empty cell, which keeps the name beside it in
      // the right column. The spaces added to both texts keep them apart where right-aligned title
      // meets left-aligned name.
      const std::string* lTitle = (*lPair)[0].Get<std::string>();
      _CreateLabel(lCells, BODY_SIZE, DEFAULT_WIDTH / 2, engine::TextAlignment::Right, 2)
          ->SetText((lTitle ? *lTitle : std::string()) + "  ");
      _CreateLabel(lCells, BODY_SIZE, DEFAULT_WIDTH / 2, engine::TextAlignment::Left, 2)
          ->SetText("  " + ValueText((*lPair)[1]));
    } else {
      // One label per entry, even for a value that is not a string, so the others keep their
      // places. With two columns the entries fill the rows in pairs.
      const std::string* lName = lEntry.Get<std::string>();
      _CreateLabel(lCells, BODY_SIZE, DEFAULT_WIDTH / 2, engine::TextAlignment::Center, 2)
          ->SetText(lName ? *lName : std::string());
    }
  }
  // A single column is laid out with the main table, not now.
  if (!lOneColumn) lChild->Reposition();
}

// Text is set at the base font size and brought to lSize by scaling the object. The returned
// pointer belongs to the scene object, and callers fill in the text themselves.
engine::Label* Credits::_CreateLabel(engine::Transform& lParent, int lSize, int lWidth,
                                     engine::TextAlignment lAlignment, int lStyle) {
  engine::SceneObject& lObject = engine::Engine::Current().CreateObject("Label", &lParent);
  engine::Label& lLabel = lObject.AddComponent<engine::Label>();
  if (engine::Ref<LocalisationManager> lTexts = LocalisationManager::Instance())
    lLabel.SetFont(lTexts->referenceFont);
  lLabel.SetDepth(DEPTH);
  lLabel.SetFontSize(BASE_FONT_SIZE);
  lLabel.SetAlignment(lAlignment);
  UILocalisation& lLocalised = lObject.AddComponent<UILocalisation>();
  lLocalised.m_Label = &lLabel;
  lLocalised.m_StyleIndex = lStyle;
  // Set before ApplyStyle: the label takes its style from the component, while its text comes from
  // the credits document.
  lLocalised.m_notLocalised = true;
  lLocalised.ApplyStyle();
  const float lScale = float(lSize) / BASE_FONT_SIZE;
  lObject.GetTransform().SetLocalScale({lScale, lScale, lScale});
  // Widened by the inverse of the scale so that the width on screen stays lWidth: with base 65 and
  // size 28, a width of 700 becomes 1625, and 1625 * 28 / 65 is 700 again.
  lLabel.SetWidth(int(std::trunc(float(lWidth) * BASE_FONT_SIZE / float(lSize))));
  // In floating point: 65 / 28 * 28 is 65, where whole numbers would give 56.
  lLabel.SetHeight(int(std::trunc(float(BASE_FONT_SIZE) / float(lSize) * float(lSize))) + 4);
  lLabel.SetText(std::string());
  return &lLabel;
}

// A label with no text serves as the gap; only its height is set, and it is not scaled.
void Credits::_CreateSpacer(engine::Transform& lParent, int lHeight) {
  engine::SceneObject& lObject = engine::Engine::Current().CreateObject("Spacer", &lParent);
  engine::Label& lLabel = lObject.AddComponent<engine::Label>();
  lLabel.SetHeight(lHeight);
}

void Credits::_CreateTexture(const std::string& lName, int lWidth, int lHeight) {
  // The first assigned picture with a matching name wins, and case does not matter.
  for (const engine::Ref<engine::Texture>& lPicture : m_Textures) {
    if (!lPicture || !engine::EqualsIgnoringAsciiCase(lPicture->Name(), lName)) continue;
    // An empty label holds the picture's place in the table, with the texture as its child. The
    // child inherits the label's scale, so lWidth and lHeight are sizes before that scaling.
    engine::Label* lHolder = _CreateLabel(*m_ScrollingTransform, HEADER2_SIZE, DEFAULT_WIDTH,
                                          engine::TextAlignment::Center, 1);
    engine::SceneObject& lObject = engine::Engine::Current().CreateObject(
        "Texture_" + lName, &lHolder->Owner().GetTransform());
    engine::UITexture& lTexture = lObject.AddComponent<engine::UITexture>();
    lTexture.SetTexture(lPicture);
    lTexture.SetSize(lWidth, lHeight);
    return;
  }
  // Only logged; this does not add to m_SkippedEntries.
  engine::Log::Warning("Credits: no picture named \"" + lName + "\"", this);
}

engine::Table* Credits::_CreateTable(int lColumns) {
  engine::SceneObject& lObject =
      engine::Engine::Current().CreateObject("Table", m_ScrollingTransform.Get());
  engine::Table& lTable = lObject.AddComponent<engine::Table>();
  lTable.SetColumns(lColumns);
  return &lTable;
}

engine::Routine Credits::_Tick() {
  // Waits a frame before the first step, so even a distance of 0 closes the screen on a later
  // frame and not from within OnEnable.
  co_await engine::NextFrame();
  while (m_DeltaToMove > m_MovedDistance) {
    // Speed is in units per second: 100 at a frame time of 0.02 moves the table by 2, whatever the
    // frame rate.
    const float lStep = (m_Pressed ? m_PressedSpeed : m_NormalSpeed) * engine::Time::DeltaTime();
    // Counted outside the transform check, so the credits still run out and close if the table is
    // gone. The last step may pass the distance slightly.
    m_MovedDistance += lStep;
    if (m_ScrollingTransform) {
      engine::Vector3 lPos = m_ScrollingTransform->LocalPosition();
      lPos.y += lStep;
      m_ScrollingTransform->SetLocalPosition(lPos);
    }
    co_await engine::NextFrame();
  }
  BackPressed();
}
