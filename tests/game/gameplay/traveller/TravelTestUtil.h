#pragma once
// Pieces for traveller and map piece tests: shipped tracks by name, small
// tracks built in code, and chains of map pieces over them.

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resources.h"
#include "game/gameplay/map/MapPiece.h"
#include "tests/engine/EngineTest.h"

namespace travel {

using engine::Quaternion;
using engine::Vector3;

inline Bezier Line(Vector3 from, Vector3 to) {
  return Bezier(from, from, to, to);
}

class ChainTest : public engine::testing::EngineTest {
 protected:
  Track* Shipped(const std::string& name) {
    engine::Ref<Track> track = engine::Resources::Load<Track>("Levels/Tracks/" + name);
    EXPECT_TRUE(track) << name;
    return track.Get();
  }

  TrackPath* Rail(std::vector<Bezier> curves, TrackPath* nextLocal = nullptr, int nextIndex = 0) {
    auto& rail = rails_.emplace_back(std::make_unique<TrackPath>());
    rail->m_curves = std::move(curves);
    rail->m_nextLocal = nextLocal;
    rail->m_NextLocalIndex = nextIndex;
    rail->OnLoaded();
    return rail.get();
  }

  // Rails by index (none for an empty lane) and exits.
  Track* Made(std::vector<TrackPath*> paths, std::vector<Exit> exits) {
    auto& track = tracks_.emplace_back(std::make_unique<Track>());
    for (TrackPath* p : paths) track->m_paths.emplace_back(p);
    track->m_exits = std::move(exits);
    return track.get();
  }

  MapPiece& Add(Track* track, MapPiece* prev = nullptr, int exitIndex = 0) {
    Piece& piece = pieces_.emplace_back();
    piece.m_name = track;
    MapPiece& map = maps_.emplace_back();
    map.Place(prev, &piece, exitIndex);
    return map;
  }

 private:
  std::vector<std::unique_ptr<TrackPath>> rails_;
  std::vector<std::unique_ptr<Track>> tracks_;
  std::deque<Piece> pieces_;
  std::deque<MapPiece> maps_;
};

}  // namespace travel
