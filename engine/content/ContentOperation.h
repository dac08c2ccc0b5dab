#pragma once
// The handle of an asynchronous content request: its download status, its progress and a
// completion promise. Requests never complete inside the call that starts them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Promise.h"

namespace Engine::Content {

// Bytes of one package download, shared by every request that waits for that package.
struct DownloadProgress {
    uint64_t totalBytes = 0;
    uint64_t downloadedBytes = 0;
};

struct DownloadStatus {
    uint64_t totalBytes = 0;
    uint64_t downloadedBytes = 0;
    // 0..1; 1 when there is nothing to download.
    float Percent() const {
        return totalBytes == 0 ? 1.0f : static_cast<float>(static_cast<double>(downloadedBytes) / static_cast<double>(totalBytes));
    }
};

template <class T>
class ContentOperation {
public:
    Promise<T> Completion() const { return _promise; }
    bool IsDone() const { return _done; }

    // The bytes of the packages this request downloads (cached packages count for nothing).
    DownloadStatus GetDownloadStatus() const {
        DownloadStatus status;
        for (const auto& d : _downloads) {
            status.totalBytes += d->totalBytes;
            status.downloadedBytes += std::min(d->downloadedBytes, d->totalBytes);
        }
        return status;
    }

    // 0..1: the downloaded share while downloading (below 1 until done), 1 once done.
    float Progress() const {
        if (_done) return 1.0f;
        DownloadStatus status = GetDownloadStatus();
        return status.totalBytes == 0 ? 0.0f : std::min(status.Percent(), 0.99f);
    }

    // Used by the content system.
    void AddDownload(std::shared_ptr<const DownloadProgress> download) { _downloads.push_back(std::move(download)); }
    template <class V>
    void Resolve(V&& value) {
        _done = true;
        _promise.Resolve(std::forward<V>(value));
    }
    void Reject(Error error) {
        _done = true;
        _promise.Reject(std::move(error));
    }

private:
    Promise<T> _promise;
    bool _done = false;
    std::vector<std::shared_ptr<const DownloadProgress>> _downloads;
};

}  // namespace Engine::Content
