#pragma once
// The base of everything loaded by resource path: text, clips, textures, fonts,
// templates and data assets. Assets live as long as the resource cache keeps
// them and are shared: one object per path.

#include <string>

#include "engine/core/Object.h"

namespace engine {

class Asset : public Object {
 public:
  // The resource path it was loaded from ("Sounds/coin"), or empty when made in code.
  const std::string& ResourcePath() const { return resourcePath_; }
  void SetResourcePath(std::string path) { resourcePath_ = std::move(path); }

  // Runs once when the resource loader has read the asset and set its fields
  // (assets it refers to have run theirs): derived state and checks go here.
  virtual void OnLoaded() {}

 protected:
  Asset() = default;
  explicit Asset(std::string name) : Object(std::move(name)) {}

 private:
  std::string resourcePath_;
};

}  // namespace engine
