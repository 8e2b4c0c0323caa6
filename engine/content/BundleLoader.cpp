/*
 * Loads a manifest and then the bundles it lists, from a local folder or over the web, and answers
 * through BundleOperation objects that callers keep. Initialize has to succeed before
 * LoadAssetAsync accepts a bundle. Both only queue a Job; the frame hook Advance collects its
 * bytes and passes them to FinishManifest or FinishBundle, which check them and complete the
 * waiting operations. Loaded assets are owned by loaded_ until Unload or Release. generation_ ties
 * bundle jobs to the manifest they were asked under, so raising it makes Advance fail the older
 * ones.
 */
#include "engine/content/BundleLoader.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/content/JsonContent.h"
#include "engine/content/Resources.h"
#include "engine/core/Ascii.h"
#include "engine/core/Log.h"
#include "engine/io/Http.h"
#include "engine/io/JsonText.h"
#include "engine/io/Md5.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kManifest = "manifest.json";

// Bundle and asset names stay one plain file name: letters, digits, "_", "-" and ".", not
// starting with ".".
bool PlainName(std::string_view name) {
  // Names are joined to the source by FileAddress, so a slash or a leading dot is refused: neither
  // "a/b" nor ".." can name another folder.
  if (name.empty() || name.size() > 128 || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
  });
}

bool HexDigits64(std::string_view text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// The host of an address that passed the web-address rule.
std::string_view HostOf(std::string_view url) {
  // Needs "://" to be present. From u@h:80/x the path goes first, then everything up to the last
  // "@", then the port, leaving h. The path must go first, or an "@" inside it would be taken for
  // the end of the user part.
  std::string_view rest = url.substr(url.find("://") + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  // A bracketed IPv6 host has colons of its own, so it is cut at the bracket and not at the first
  // colon.
  if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

std::string Lower(std::string_view text) {
  return AsciiLower(text);
}

}  // namespace

BundleLoader::BundleLoader(Engine& engine) : engine_(engine) {
  engine_.AddAssetOwner(*this);
}

BundleLoader::~BundleLoader() {
  engine_.RemoveAssetOwner(*this);
}

bool BundleLoader::SourceAllowed(std::string_view source) {
  if (source.empty()) return false;
  if (source.find("://") == std::string_view::npos) return true;  // a local folder
  if (!Platform::IsWebAddress(source)) return false;
  const std::string scheme = Lower(source.substr(0, source.find("://")));
  if (scheme == "https") return true;
  return scheme == "http" && HostOf(source) == "127.0.0.1";
}

// Fails every open operation, unloads all bundles and forgets the manifest. The source setting
// stays, but Initialize has to run again before anything can be loaded.
void BundleLoader::ClearAll() {
  ++generation_;
  for (Job& job : jobs_) {
    for (Waiter& w : job.waiters) Fail(*w.operation, "the loader was cleared");
    if (job.manifestOperation) Fail(*job.manifestOperation, "the loader was cleared");
  }
  jobs_.clear();
  // The names are copied first because Unload erases from loaded_.
  std::vector<std::string> names;
  for (const auto& [name, bundle] : loaded_) names.push_back(name);
  for (const std::string& name : names) Unload(name);
  manifest_.clear();
  manifestLoaded_ = false;
}

// Takes effect at the next Initialize, which copies it to activeSource_; jobs under way keep using
// the old source.
void BundleLoader::SetSource(std::string source) {
  source_ = std::move(source);
}

bool BundleLoader::HttpSource() const {
  return activeSource_.find("://") != std::string::npos;
}

std::string BundleLoader::FileAddress(std::string_view file) const {
  std::string root = activeSource_;
  while (!root.empty() && root.back() == '/') root.pop_back();
  if (HttpSource()) return root + "/" + std::string(file);
  return (fs::path(root) / file).string();
}

// A refused source answers null and leaves the current manifest and jobs as they were. Otherwise
// the old manifest is dropped at once, so LoadAssetAsync answers null until the new one has
// arrived. Bundles already in loaded_ stay there.
std::shared_ptr<BundleOperation> BundleLoader::Initialize() {
  if (!SourceAllowed(source_)) {
    Log::Error("BundleLoader: the source '" + source_ +
               "' is neither a local folder, an https address nor an http address on 127.0.0.1");
    return nullptr;
  }
  ++generation_;
  for (Job& job : jobs_)
    if (job.manifestOperation) Fail(*job.manifestOperation, "a newer initialisation started");
  // Advance does not test the generation of manifest jobs, so older ones are removed here; at most
  // one is ever queued.
  std::erase_if(jobs_, [](const Job& j) { return j.manifest; });
  // Has to be set before StartJob, which builds the address from it.
  activeSource_ = source_;
  manifest_.clear();
  manifestLoaded_ = false;
  Job job;
  job.manifest = true;
  job.generation = generation_;
  job.manifestOperation = std::make_shared<BundleOperation>();
  StartJob(job, kManifest, kMaxManifestBytes);
  std::shared_ptr<BundleOperation> operation = job.manifestOperation;
  jobs_.push_back(std::move(job));
  // The hook is added once, however often Initialize runs; a second one would run Advance twice a
  // frame.
  if (!hooked_) {
    hooked_ = true;
    engine_.AddFrameHook(FrameHook::FrameStart, [this] { Advance(); });
  }
  return operation;
}

bool BundleLoader::InManifest(std::string_view bundle) const {
  return manifestLoaded_ && manifest_.find(bundle) != manifest_.end();
}

std::shared_ptr<BundleOperation> BundleLoader::LoadAssetAsync(std::string_view bundle,
                                                              std::string_view name,
                                                              const std::type_info& type,
                                                              TypeTest isA) {
  // Null means the manifest is not loaded or does not list the bundle. An asset name the bundle
  // lacks is found out later and reported through the operation.
  if (!InManifest(bundle)) return nullptr;
  Waiter waiter{std::make_shared<BundleOperation>(), std::string(name), &type, isA};
  std::shared_ptr<BundleOperation> operation = waiter.operation;
  for (Job& job : jobs_)
    if (!job.manifest && job.bundle == bundle) {
      // Requests for a bundle already queued join its job, so several assets of one bundle cost
      // one download.
      job.waiters.push_back(std::move(waiter));
      return operation;
    }
  Job job;
  job.bundle = std::string(bundle);
  job.generation = generation_;
  job.waiters.push_back(std::move(waiter));
  // A loaded bundle gets a job with no transfer, so its answer also comes from Advance and not
  // within this call.
  if (!IsLoaded(bundle)) StartJob(job, bundle, maxBundleBytes_);
  jobs_.push_back(std::move(job));
  return operation;
}

// A local source starts nothing here: transfer stays empty, which tells TakeBytes to read the file
// instead.
void BundleLoader::StartJob(Job& job, std::string_view file, std::size_t cap) {
  if (HttpSource()) job.transfer = engine_.Service<HttpClient>().GetCapped(FileAddress(file), cap);
}

void BundleLoader::Unload(std::string_view bundle) {
  auto it = loaded_.find(bundle);
  if (it == loaded_.end()) return;
  // The pointers are gathered first so that the loop that destroys does not walk the map that
  // Release erases from.
  std::vector<Asset*> assets;
  for (auto& [name, asset] : it->second.assets) assets.push_back(asset.get());
  for (Asset* asset : assets) engine_.Destroy(*asset);
  loaded_.erase(it);
}

std::vector<BundleLoader::InProgress> BundleLoader::InProgressList() const {
  std::vector<InProgress> out;
  // Lists web downloads only, as local reads have no transfer. The progress given is a constant 0.
  for (const Job& job : jobs_)
    if (!job.manifest && job.transfer && !job.transfer->Done()) out.push_back({job.bundle, 0.0f});
  return out;
}

// Hands ownership of one asset to the caller and drops its entry, so later requests for that name
// are told the bundle holds no such asset. An object not held here answers null.
std::unique_ptr<Object> BundleLoader::Release(Object& object) {
  for (auto& [bundleName, bundle] : loaded_)
    for (auto it = bundle.assets.begin(); it != bundle.assets.end(); ++it)
      if (it->second.get() == &object) {
        std::unique_ptr<Object> owned = std::move(it->second);
        bundle.assets.erase(it);
        return owned;
      }
  return nullptr;
}

void BundleLoader::Fail(BundleOperation& operation, std::string error) {
  operation.done_ = true;
  operation.asset_ = {};
  operation.error_ = std::move(error);
}

// Has three outcomes: true with the bytes, false with pending set while a download runs, or false
// with an error. Only the pending case leaves the job in the queue.
bool BundleLoader::TakeBytes(Job& job, std::size_t cap, std::vector<uint8_t>& bytes,
                             std::string& error, bool& pending) {
  pending = false;
  const std::string file = job.manifest ? std::string(kManifest) : job.bundle;
  if (job.transfer) {
    if (!job.transfer->Done()) {
      pending = true;
      return false;
    }
    if (!job.transfer->Error().empty()) {
      error = "the download of '" + file + "' failed: " + job.transfer->Error();
      return false;
    }
    bytes = job.transfer->Bytes();
    return true;
  }
  const fs::path path = FileAddress(file);
  std::error_code ec;
  // symlink_status does not follow links, so a link is refused even if it points to a regular
  // file; a missing file ends here as well.
  if (fs::symlink_status(path, ec).type() != fs::file_type::regular) {
    error = "'" + path.string() + "' is not a plain file";
    return false;
  }
  const uintmax_t size = fs::file_size(path, ec);
  // Tested before the file is opened, so one over the cap is refused without reading it.
  if (ec || size > cap) {
    error = "'" + path.string() + "' is larger than " + std::to_string(cap) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    error = "'" + path.string() + "' could not be read";
    return false;
  }
  return true;
}

void BundleLoader::Advance() {
  // Ends every job whose bytes are in hand (or that failed); answering only marks operations
  // done, so no job is added meanwhile.
  for (size_t i = 0; i < jobs_.size();) {
    Job& job = jobs_[i];
    // A bundle job from before the last Initialize or ClearAll would be checked against the wrong
    // manifest, so it fails instead.
    if (job.generation != generation_ && !job.manifest) {
      for (Waiter& w : job.waiters) Fail(*w.operation, "the loader was cleared");
      jobs_.erase(jobs_.begin() + long(i));
      continue;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    bool pending = false;
    if (!job.manifest && IsLoaded(job.bundle)) {
      // The job is moved out before the erase, which would leave the reference dangling. The index
      // stays put because the next job slides into this place.
      Job done = std::move(job);
      jobs_.erase(jobs_.begin() + long(i));
      for (Waiter& w : done.waiters) Answer(w, done.bundle);
      continue;
    }
    const bool got =
        TakeBytes(job, job.manifest ? kMaxManifestBytes : maxBundleBytes_, bytes, error, pending);
    if (pending) {
      ++i;
      continue;
    }
    Job done = std::move(job);
    jobs_.erase(jobs_.begin() + long(i));
    // The finish methods take an empty error for success, so a failure must carry some text.
    if (!got && error.empty()) error = "nothing arrived";
    if (done.manifest)
      FinishManifest(done, bytes, got ? std::string() : error);
    else
      FinishBundle(done, bytes, got ? std::string() : error);
  }
}

// Entries are collected aside and replace manifest_ only when all of them pass. One bad entry
// refuses the whole manifest and leaves manifestLoaded_ false.
void BundleLoader::FinishManifest(Job& job, const std::vector<uint8_t>& bytes, std::string error) {
  std::map<std::string, Entry, std::less<>> entries;
  // An unreachable source is what every offline start meets: a warning, not an error.
  const bool unreachable = !error.empty();
  if (error.empty()) {
    nlohmann::json doc;
    std::string problem;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!ParseJsonText(text, doc, problem)) {
      error = "the manifest does not read: " + problem;
    } else if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_object()) {
      error = "the manifest holds no \"bundles\" object";
    } else {
      for (const auto& [name, value] : doc["bundles"].items()) {
        // The order matters: each member is tested for presence and type before its value is read.
        // A bundle named like the manifest is refused because both would have the same address.
        if (!PlainName(name) || name == kManifest || !value.is_object() ||
            !value.contains("size") || !value["size"].is_number_unsigned() ||
            !value.contains("sha256") || !value["sha256"].is_string() ||
            !HexDigits64(value["sha256"].get_ref<const std::string&>())) {
          error = "the manifest's entry '" + name +
                  "' needs a plain name, a whole non-negative \"size\" and a 64-digit \"sha256\"";
          break;
        }
        // The digest is kept in lower case because FinishBundle compares it as plain text.
        entries[name] = {value["size"].get<uint64_t>(),
                         Lower(value["sha256"].get_ref<const std::string&>())};
      }
    }
  }
  if (!error.empty()) {
    if (unreachable)
      Log::Warning("BundleLoader: no manifest from " + activeSource_ + ": " + error);
    else
      Log::Error("BundleLoader: " + error);
    Fail(*job.manifestOperation, error);
    return;
  }
  manifest_ = std::move(entries);
  manifestLoaded_ = true;
  Log::Info("BundleLoader: loaded the manifest of " + activeSource_ + " (" +
            std::to_string(manifest_.size()) + " bundles)");
  job.manifestOperation->done_ = true;
}

// Success or failure goes to all waiters of the job alike, except that each then has its own asset
// looked up. The size tests come before the hash, and nothing is parsed until size and digest
// match the manifest.
void BundleLoader::FinishBundle(Job& job, const std::vector<uint8_t>& bytes, std::string error) {
  if (error.empty()) {
    auto entry = manifest_.find(job.bundle);
    if (entry == manifest_.end()) {
      error = "the bundle '" + job.bundle + "' left the manifest";
    } else if (bytes.size() != entry->second.size) {
      error = "the bundle '" + job.bundle + "' holds " + std::to_string(bytes.size()) +
              " bytes, the manifest says " + std::to_string(entry->second.size);
    } else if (bytes.size() > maxBundleBytes_) {
      error = "the bundle '" + job.bundle + "' is larger than " + std::to_string(maxBundleBytes_) +
              " bytes";
    } else if (Sha256Hex(bytes) != entry->second.sha256) {
      error = "the bundle '" + job.bundle + "' does not match the manifest's SHA-256";
    } else {
      error = ParseBundle(job.bundle, bytes);
    }
  }
  if (!error.empty()) {
    Log::Error("BundleLoader: " + error);
    for (Waiter& w : job.waiters) Fail(*w.operation, error);
    return;
  }
  for (Waiter& w : job.waiters) Answer(w, job.bundle);
}

// Answers an empty string on success, else the reason. Assets gather in a local Loaded that is
// stored at the very end, so a bad entry leaves no half-loaded bundle behind.
std::string BundleLoader::ParseBundle(const std::string& bundle,
                                      const std::vector<uint8_t>& bytes) {
  nlohmann::json doc;
  std::string problem;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseJsonText(text, doc, problem))
    return "the bundle '" + bundle + "' does not read: " + problem;
  if (!doc.is_object()) return "the bundle '" + bundle + "' is not a JSON object";
  Loaded loaded;
  const std::string file = "bundle:" + bundle;
  if (auto it = doc.find("templates"); it != doc.end()) {
    if (!it->is_object())
      return "the bundle '" + bundle + "' has a \"templates\" that is no object";
    for (const auto& [name, value] : it->items()) {
      if (!PlainName(name) || !value.is_object())
        return "the bundle '" + bundle + "' has a bad template entry '" + name + "'";
      // ParseTemplate takes text, so the parsed value is written out again; the second argument
      // labels it, as in "bundle:forest/tree".
      std::unique_ptr<Template> t = content::ParseTemplate(value.dump(), file + "/" + name);
      if (!t) return "the bundle '" + bundle + "' has a template '" + name + "' that does not read";
      loaded.assets[name] = std::move(t);
    }
  }
  if (auto it = doc.find("texts"); it != doc.end()) {
    if (!it->is_object()) return "the bundle '" + bundle + "' has a \"texts\" that is no object";
    for (const auto& [name, value] : it->items()) {
      // Templates and texts share one map, so a text may not reuse the name of a template in the
      // same bundle.
      if (!PlainName(name) || loaded.assets.count(name))
        return "the bundle '" + bundle + "' has a bad text entry '" + name + "'";
      auto asset = std::make_unique<TextAsset>();
      // A value that is not a string is kept as its JSON text, so the number 5 becomes "5".
      asset->SetText(value.is_string() ? value.get<std::string>() : value.dump());
      loaded.assets[name] = std::move(asset);
    }
  }
  for (auto& [name, asset] : loaded.assets) asset->SetName(name);
  loaded_[bundle] = std::move(loaded);
  return {};
}

// Marks the operation done before looking anything up, so each early return still completes it,
// with an error in place of an asset.
void BundleLoader::Answer(Waiter& waiter, const std::string& bundle) {
  BundleOperation& op = *waiter.operation;
  op.done_ = true;
  auto it = loaded_.find(bundle);
  if (it == loaded_.end()) {
    op.error_ = "the bundle '" + bundle + "' is not loaded";
    return;
  }
  auto asset = it->second.assets.find(waiter.name);
  if (asset == it->second.assets.end()) {
    op.error_ = "the bundle '" + bundle + "' holds no asset '" + waiter.name + "'";
    return;
  }
  // The stored object is tested against the type asked for, so a text requested as a template ends
  // in an error.
  if (!waiter.isA(asset->second.get())) {
    op.error_ = "the asset '" + waiter.name + "' of the bundle '" + bundle + "' is not a " +
                waiter.type->name();
    return;
  }
  // Only a reference is handed out; the bundle's entry in loaded_ goes on owning the asset.
  op.asset_ = Ref<Asset>(asset->second.get());
}

}  // namespace engine
