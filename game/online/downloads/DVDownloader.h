/*
 * Fixes the number of each download state and lists, outside the class, the text name paired with
 * it. No downloading is done here.
 */
#pragma once
// The content downloads: for now only the states a download reports.

#include "engine/content/Enum.h"

class DVDownloader {
 public:
  enum class DownloadStatus {
    STATUS_UNKNOWN = 0,
    STATUS_SUCCESSFUL = 1,
    STATUS_FAILED = 2,
    STATUS_PAUSED = 3,
    STATUS_PENDING = 4,
    STATUS_RUNNING = 5,
  };
};

// The list is written by hand, so a state added to the enum needs its own pair here.
ENGINE_ENUM_NAMES(DVDownloader::DownloadStatus,
                  {DVDownloader::DownloadStatus::STATUS_UNKNOWN, "STATUS_UNKNOWN"},
                  {DVDownloader::DownloadStatus::STATUS_SUCCESSFUL, "STATUS_SUCCESSFUL"},
                  {DVDownloader::DownloadStatus::STATUS_FAILED, "STATUS_FAILED"},
                  {DVDownloader::DownloadStatus::STATUS_PAUSED, "STATUS_PAUSED"},
                  {DVDownloader::DownloadStatus::STATUS_PENDING, "STATUS_PENDING"},
                  {DVDownloader::DownloadStatus::STATUS_RUNNING, "STATUS_RUNNING"});
