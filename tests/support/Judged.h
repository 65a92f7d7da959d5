// One request and its whole reply judged by the tracker, as the window and the cli judge them:
// the reply arrives 5 ms after the request and the line then stays quiet.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "protocol/TransactionTracker.h"

namespace vantori::test {

inline Transaction Judged(InterfaceMode mode, const std::vector<uint8_t>& request,
                          const std::vector<uint8_t>& reply) {
    using namespace std::chrono_literals;
    TransactionTracker tracker;
    tracker.OnSent(request, mode, 0ms);
    tracker.OnReceived(reply, 5ms);
    tracker.Settle(2000ms);
    return tracker.TakeCompleted().at(0);
}

}  // namespace vantori::test
