#pragma once

#include "update/CurlDownloader.h"

namespace qv::test {

// Time-outs and retry delays short enough for tests against a loopback
// server, long enough for a loaded machine.
inline CurlDownloader::Options quickDownloads()
{
    CurlDownloader::Options o;
    o.connectTimeoutMs = 2000;
    o.stallMs = 700;
    o.totalTimeoutMs = 10000;
    o.retryDelayMs = 50;
    return o;
}

}  // namespace qv::test
