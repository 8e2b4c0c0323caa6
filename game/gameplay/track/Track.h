#pragma once
// A kind of track piece: its rails (chains of curves in the piece's frame), the
// exits where following pieces attach, its models, look and the object
// definitions its decks place.

#include <string>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "game/gameplay/environment/EnvironmentSetting.h"
#include "game/gameplay/objects/PelkObjectDef.h"
#include "game/gameplay/track/Bezier.h"

// Where a following piece attaches, in this piece's frame.
struct Exit {
  void Fields(engine::FieldVisitor& v) {
    v.Field("m_position", m_position);
    v.Field("m_rotation", m_rotation);
  }

  engine::Vector3 m_position;
  engine::Quaternion m_rotation = engine::Quaternion::Identity();
};

// One rail of a piece. The curves are never resized after load: travellers
// hold them by address.
class TrackPath : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;
  // Derives the curves' tables, the end points and the length from the points.
  void OnLoaded() override;

  void RecalculateLength();

  std::vector<Bezier> m_curves;
  engine::Ref<TrackPath> m_nextLocal;
  int m_NextLocalIndex = 0;
  engine::Vector3 m_startPoint;
  engine::Vector3 m_endPoint;
  float m_length = 0;
};

class Track : public engine::Asset {
 public:
  void Fields(engine::FieldVisitor& v) override;

  // The rail index of path on this piece, or -1.
  int GetTrackIndex(const TrackPath* path) const;
  // Authoring aid: the piece's axes and rails in the frame given.
  void DrawGizmos(const engine::Vector3& position, const engine::Quaternion& rotation) const;

  std::string m_name;
  std::string m_modelString;
  engine::Ref<engine::Template> m_model;
  engine::Ref<engine::Template> m_overlay;
  engine::Ref<EnvironmentSetting> m_enviromnet;
  std::string m_inTag;
  std::string m_outTag;
  engine::Ref<PelkObjectDef> m_trainType;
  engine::Ref<PelkObjectDef> m_barrierHigh;
  engine::Ref<PelkObjectDef> m_barrierLow;
  engine::Ref<PelkObjectDef> m_sack;
  engine::Ref<PelkObjectDef> m_barrier;
  engine::Ref<PelkObjectDef> m_blockade;
  engine::Ref<PelkObjectDef> m_puddle;
  engine::Ref<PelkObjectDef> m_support;
  engine::Vector3 m_offset;
  std::vector<Exit> m_exits;
  std::vector<engine::Ref<TrackPath>> m_paths;  // an empty entry is an empty lane
  bool fixedScanDirection = false;
  bool fixedCameraDirection = true;
  bool disableForwardJumping = false;
};
