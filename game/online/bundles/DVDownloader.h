#pragma once
// The wrapper of the system's download service and its request. This game transfers nothing:
// a download is kept and answers false, the status stays unknown and nothing is stored. A
// request still derives its settings key, "DVDownload_" and the upper-case MD5 of the address
// and destination as UTF-16LE text, and its temporary file beside the destination.

#include <string>

#include "engine/content/Enum.h"

class DVDownloader {
 public:
  class DownloadRequest {
   public:
    DownloadRequest& SetURL(std::string lUrl);
    DownloadRequest& SetTargetFile(std::string lFilePath);
    DownloadRequest& SetNotificationOnComplete(bool lUseNotification,
                                               std::string lIconResourceName);
    DownloadRequest& SetNotificationBarData(std::string lTitle, std::string lDescription);

    const std::string& URL() const { return m_Url; }
    const std::string& Destination() const { return m_Destination; }
    const std::string& Title() const { return m_Title; }
    const std::string& Description() const { return m_Description; }
    const std::string& IconResource() const { return m_IconResource; }
    bool UseNotification() const { return m_UseNotification; }
    const std::string& PrefsKey() const { return m_PrefsKey; }
    const std::string& TempPath() const { return m_TmpPath; }

   private:
    void DeriveKey();

    std::string m_Url;
    std::string m_Destination;
    std::string m_Title;
    std::string m_Description;
    std::string m_IconResource;
    bool m_UseNotification = false;
    std::string m_PrefsKey;
    std::string m_TmpPath;
  };

  enum class DownloadStatus {
    STATUS_UNKNOWN = 0,
    STATUS_SUCCESSFUL = 1,
    STATUS_FAILED = 2,
    STATUS_PAUSED = 3,
    STATUS_PENDING = 4,
    STATUS_RUNNING = 5,
  };

  inline static int StatusInterval = 1000;
  inline static bool VerboseLogging = false;

  bool Download(DownloadRequest lRequest);
  DownloadStatus Status() const { return DownloadStatus::STATUS_UNKNOWN; }
  float Progress() const { return 0.0f; }
  int Error() const { return -1; }
  const DownloadRequest& Request() const { return m_Request; }

  // The system's download notifications; there are none to clear.
  static void ClearNotifications() {}

 private:
  DownloadRequest m_Request;
};

ENGINE_ENUM_NAMES(DVDownloader::DownloadStatus,
                  {DVDownloader::DownloadStatus::STATUS_UNKNOWN, "STATUS_UNKNOWN"},
                  {DVDownloader::DownloadStatus::STATUS_SUCCESSFUL, "STATUS_SUCCESSFUL"},
                  {DVDownloader::DownloadStatus::STATUS_FAILED, "STATUS_FAILED"},
                  {DVDownloader::DownloadStatus::STATUS_PAUSED, "STATUS_PAUSED"},
                  {DVDownloader::DownloadStatus::STATUS_PENDING, "STATUS_PENDING"},
                  {DVDownloader::DownloadStatus::STATUS_RUNNING, "STATUS_RUNNING"});
