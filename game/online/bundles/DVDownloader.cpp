/*
 * Collects the parts of a download request through chained setters and keeps the finished request
 * without starting a transfer. A change of address or destination derives the settings key and
 * temporary path again, so both follow the latest values in whatever order the setters run.
 */
#include "game/online/bundles/DVDownloader.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Ascii.h"
#include "engine/io/Md5.h"
#include "engine/io/Utf.h"

DVDownloader::DownloadRequest& DVDownloader::DownloadRequest::SetURL(std::string lUrl) {
  m_Url = std::move(lUrl);
  DeriveKey();
  return *this;
}

DVDownloader::DownloadRequest& DVDownloader::DownloadRequest::SetTargetFile(std::string lFilePath) {
  m_Destination = std::move(lFilePath);
  DeriveKey();
  return *this;
}

DVDownloader::DownloadRequest& DVDownloader::DownloadRequest::SetNotificationOnComplete(
    bool lUseNotification, std::string lIconResourceName) {
  m_UseNotification = lUseNotification;
  m_IconResource = std::move(lIconResourceName);
  return *this;
}

DVDownloader::DownloadRequest& DVDownloader::DownloadRequest::SetNotificationBarData(
    std::string lTitle, std::string lDescription) {
  m_Title = std::move(lTitle);
  m_Description = std::move(lDescription);
  return *this;
}

// The text hashed is the address followed directly by the destination, so changing either one
// gives another key.
void DVDownloader::DownloadRequest::DeriveKey() {
  const std::vector<uint8_t> bytes = engine::EncodeUtf16Le(m_Url + m_Destination);
  std::string hex = engine::ToHex(engine::Md5(bytes));
  std::transform(hex.begin(), hex.end(), hex.begin(), [](char c) { return engine::AsciiUpper(c); });
  m_PrefsKey = "DVDownload_" + hex;
  // An empty destination has no folder to use and leaves the path as it was; "/data/a.bin" gives
  // "/data/" followed by the key.
  if (!m_Destination.empty())
    m_TmpPath = (std::filesystem::path(m_Destination).parent_path() / m_PrefsKey).generic_string();
}

bool DVDownloader::Download(DownloadRequest lRequest) {
  m_Request = std::move(lRequest);
  return false;
}
