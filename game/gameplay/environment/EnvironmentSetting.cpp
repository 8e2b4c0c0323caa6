/*
 * Names every member of a setting for the engine's field visitor; the strings are the keys, so a
 * renamed member must keep its string or existing content no longer matches.
 */
#include "game/gameplay/environment/EnvironmentSetting.h"

#include "engine/content/ClassRegistry.h"

void EnvironmentSetting::Fields(engine::FieldVisitor& v) {
  v.Field("m_name", m_name);
  v.Field("m_fogColour", m_fogColour);
  v.Field("m_fogStart", m_fogStart);
  v.Field("m_fogDistanceMult", m_fogDistanceMult);
  v.Field("m_ambientColour", m_ambientColour);
  v.Field("m_sunColour", m_sunColour);
  v.Field("m_sunDirection", m_sunDirection);
  v.Field("m_trolleyLightColour", m_trolleyLightColour);
  v.Field("m_skyModel", m_skyModel);
  v.Field("m_dustSprite", m_dustSprite);
}

ENGINE_REGISTER(EnvironmentSetting);
