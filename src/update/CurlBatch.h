#pragma once

// The private state of CurlDownloader, shared by its single downloads
// (CurlDownloader.cpp) and its batches (CurlBatch.cpp).

#include "update/CurlDownloader.h"

#include <curl/curl.h>

#include <memory>

namespace qv {

namespace curlx {
class MultiDriver;
}

struct CurlDownloader::Impl {
    CURL *curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Made at the first batch; its connections outlive every batch.
    std::unique_ptr<curlx::MultiDriver> multi;

    Impl();
    ~Impl();
    Q_DISABLE_COPY_MOVE(Impl)
};

}  // namespace qv
