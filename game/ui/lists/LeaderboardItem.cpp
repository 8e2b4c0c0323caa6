/*
 * Fills a leaderboard row and, for a score row, fetches, checks, decodes and shows its picture.
 * The routine begun in Start needs m_IsScore to be set when it first runs, while the address may
 * still come later. The fetch is spread over several frames: it polls an ImageDownload, decodes
 * into a temporary texture and puts a 16-bit copy on the picture widget. m_LoadedProfilePic holds
 * that copy until OnDisable destroys it.
 */
#include "game/ui/lists/LeaderboardItem.h"

#include <memory>
#include <vector>

#include "engine/content/ClassRegistry.h"
#include "engine/content/Fields.h"
#include "game/foundation/debug/Skywisp.h"
#include "game/ui/lists/ImageDownload.h"

ENGINE_REGISTER(LeaderboardItem);

namespace {

// A run-time texture that is freed with its holder.
class TextureHolder {
 public:
  explicit TextureHolder(engine::Ref<engine::RuntimeTexture> texture) : texture_(texture) {}
  // Two holders of one texture would each destroy it, so copying is off.
  TextureHolder(const TextureHolder&) = delete;
  TextureHolder& operator=(const TextureHolder&) = delete;
  ~TextureHolder() { Release(); }
  engine::RuntimeTexture* Get() const { return texture_.Get(); }
  // The reset makes a second call do nothing, so the destructor may follow an explicit Release.
  void Release() {
    if (texture_) engine::RuntimeTexture::Destroy(texture_);
    texture_.Reset();
  }

 private:
  engine::Ref<engine::RuntimeTexture> texture_;
};

void LogDownloadError(const std::string& lUrl, const std::string& lError) {
  Skywisp::Log("[UI] Error downloading image at url:" + lUrl + "  error: " + lError);
}

// The colour as the 16-bit RGB565 format keeps it.
engine::Color32 As565(engine::Color32 c) {
  // Drops the low bits and spreads the rest over 0 to 255 again: red 200 becomes 25, then 25 * 255
  // / 31 = 205; green 200 becomes 50, then 50 * 255 / 63 = 202. Alpha becomes opaque.
  return {uint8_t((c.r >> 3) * 255 / 31), uint8_t((c.g >> 2) * 255 / 63),
          uint8_t((c.b >> 3) * 255 / 31), 255};
}

}  // namespace

void LeaderboardItem::Fields(engine::FieldVisitor& v) {
  SelectableListItem::Fields(v);
  v.Field("m_PlayerHighlight", m_PlayerHighlight);
  v.Field("m_HeadingHighlight", m_HeadingHighlight);
  v.Field("m_ProfilePicture", m_ProfilePicture);
  v.Field("m_NameLabel", m_NameLabel);
  v.Field("m_ScoreLabel", m_ScoreLabel);
  v.Field("m_IsScore", m_IsScore);
  v.Field("m_ProfileURL", m_ProfileURL);
}

void LeaderboardItem::InitAsScore(const std::string& lName, const std::string& lScore,
                                  bool lIsPlayer, const std::string& lPictureUrl) {
  if (m_NameLabel) m_NameLabel->SetText(lName);
  if (m_ScoreLabel) m_ScoreLabel->SetText(lScore);
  if (m_PlayerHighlight) m_PlayerHighlight->SetActive(lIsPlayer);
  if (m_HeadingHighlight) m_HeadingHighlight->SetActive(false);
  m_ProfileURL = lPictureUrl;
  m_IsScore = true;
}

void LeaderboardItem::InitAsHeading(const std::string& lName) {
  if (m_NameLabel) m_NameLabel->SetText(lName);
  if (m_HeadingHighlight) m_HeadingHighlight->SetActive(true);
  if (m_ProfilePicture) m_ProfilePicture->Owner().SetActive(false);
  if (m_ScoreLabel) m_ScoreLabel->Owner().SetActive(false);
  m_IsScore = false;
}

void LeaderboardItem::Start() {
  SelectableListItem::Start();
  StartRoutine(_LoadPicture());
}

engine::Routine LeaderboardItem::_LoadPicture() {
  if (!m_IsScore) co_return;
  // A score row whose address stays empty waits here for as long as the routine lives.
  co_await engine::Until([this] { return !m_ProfileURL.empty(); });
  StartRoutine(LoadSocialNetworkProfilePictureAsync(m_ProfileURL, m_ProfilePicture, [] {}));
}

void LeaderboardItem::OnDisable() {
  // The widget lets go of the picture before it is destroyed, so it does not keep showing a
  // texture that is gone.
  if (m_ProfilePicture) m_ProfilePicture->SetTexture(nullptr);
  if (m_LoadedProfilePic) engine::RuntimeTexture::Destroy(m_LoadedProfilePic);
  m_LoadedProfilePic.Reset();
}

// The arguments are taken by value because the coroutine outlives the call: its frame keeps its
// own copies across the waits.
engine::Routine LeaderboardItem::LoadSocialNetworkProfilePictureAsync(
    std::string url, engine::Ref<engine::UITexture> texture,
    std::function<void()> OnProfilePictureReady) {
  if (url.empty()) co_return;
  if (!ImageDownload::IsAcceptableAddress(url)) {
    LogDownloadError(url, "only https addresses are fetched");
    co_return;
  }
  // Released when this routine ends or is stopped.
  std::unique_ptr<ImageDownload> lDownload = ImageDownload::Begin(url);
  co_await engine::Until([&lDownload] { return lDownload->IsDone(); });

  std::string lError = lDownload->Error();
  const std::span<const uint8_t> lBytes = lDownload->Bytes();
  int32_t lWidth = 0, lHeight = 0;
  // Each check runs only while lError is still empty, so the first failure is the one logged. The
  // dimensions are read ahead of Decode: 1024x1024 passes, 1025x10 is refused without decoding.
  if (lError.empty() && lBytes.size() > ImageDownload::kMaxReplyBytes)
    lError = "the reply is larger than " + std::to_string(ImageDownload::kMaxReplyBytes) + " bytes";
  if (lError.empty() && !engine::RuntimeTexture::ReadSize(lBytes, lWidth, lHeight))
    lError = "the reply is not an image";
  if (lError.empty() &&
      (lWidth > ImageDownload::kMaxImageSide || lHeight > ImageDownload::kMaxImageSide))
    lError = "the image is " + std::to_string(lWidth) + "x" + std::to_string(lHeight) +
             ", larger than " + std::to_string(ImageDownload::kMaxImageSide) + "x" +
             std::to_string(ImageDownload::kMaxImageSide);
  std::unique_ptr<TextureHolder> lTemporary;
  if (lError.empty()) {
    lTemporary = std::make_unique<TextureHolder>(engine::RuntimeTexture::Decode(
        "www_image_" + url, lBytes, ImageDownload::kMaxImageSide, ImageDownload::kMaxImageSide));
    if (!lTemporary->Get()) lError = "the image does not decode";
  }
  // Every failed check ends here, before the widget is touched and without calling
  // OnProfilePictureReady.
  if (!lError.empty()) {
    LogDownloadError(url, lError);
    co_return;
  }

  const engine::RuntimeTexture& lImage = *lTemporary->Get();
  // RGB565 takes two bytes a pixel, so a 64x64 picture needs 8192 zero bytes.
  const std::vector<uint8_t> lBlank(size_t(lImage.Width()) * size_t(lImage.Height()) * 2, 0);
  m_LoadedProfilePic = engine::RuntimeTexture::Create("", lImage.Width(), lImage.Height(),
                                                      engine::PixelFormat::RGB565, lBlank);
  co_await engine::NextFrame();

  // OnDisable may have dropped the target during the wait, so both textures are tested again
  // before the copy.
  if (m_LoadedProfilePic && lTemporary->Get()) {
    m_LoadedProfilePic->SetName("ProfilePic_" + url);
    const engine::RuntimeTexture& lSource = *lTemporary->Get();
    engine::RuntimeTexture& lPicture = *m_LoadedProfilePic;
    for (int32_t y = 0; y < lPicture.Height(); ++y)
      for (int32_t x = 0; x < lPicture.Width(); ++x)
        lPicture.SetPixel(x, y, As565(engine::Color32(lSource.GetPixel(x, y))));
    if (texture) texture->SetTexture(m_LoadedProfilePic);
  }
  co_await engine::NextFrame();

  // Frees the decoded source ahead of the callback, which also runs when the copy above was
  // skipped.
  lTemporary->Release();
  if (OnProfilePictureReady) OnProfilePictureReady();
}
