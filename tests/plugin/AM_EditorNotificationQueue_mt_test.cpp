// The notification ring with several producers and a consumer on threads
// of their own: every notification pushed is popped exactly once, and each
// producer's notifications keep their order.

#include "plugin/AM_EditorNotificationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace AM_EditorNotificationQueue_mt_test {

namespace {

// Three producer threads each push 20000 parameter notifications, each carrying its producer's
// index and a rising value, and count only the pushes the queue accepts. Meanwhile this thread
// pops until every producer has finished and the queue is empty. Each pop is tallied per producer
// and compared with that producer's last value, so order is checked within a producer, never
// across producers. Accepted pushes must equal pops, and accepted pushes plus overflowCount must
// equal the 60000 attempts.
TEST(EditorNotificationQueueThreads, ProducersAndAConsumerLoseNothingTheyDoNotCount)
{
    constexpr int32_t kProducers = 3;
    constexpr int32_t kEach = 20000;
    AM_EditorNotificationQueue queue;
    // Counts the producers still running; the consumer starts its final drain only once this
    // reaches zero.
    std::atomic<int32_t> producing{kProducers};
    std::vector<std::thread> producers;
    // Each producer writes only its own slot, and the counts are read only after the join.
    std::vector<int32_t> pushed(kProducers, 0);
    for (int32_t p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int32_t i = 0; i < kEach; ++i) {
                if (queue.push({AM_EditorNotification::kParameterChanged, p, static_cast<float>(i),
                                false}))
                    ++pushed[static_cast<size_t>(p)];
            }
            --producing;
        });
    }
    std::vector<int32_t> popped(kProducers, 0);
    std::vector<float> last(kProducers, -1.0f);
    bool ordered = true;
    AM_EditorNotification got;
    const auto record = [&] {
        ++popped[static_cast<size_t>(got.index)];
        ordered = ordered && got.value > last[static_cast<size_t>(got.index)];
        last[static_cast<size_t>(got.index)] = got.value;
    };
    for (;;) {
        if (queue.pop(got)) {
            record();
            continue;
        }
        // Producers are checked only after a failed pop, and then the queue is popped until empty,
        // so pushes made just before the last decrement are still counted.
        if (producing.load() == 0) {
            while (queue.pop(got))
                record();
            break;
        }
    }
    for (std::thread& t : producers)
        t.join();

    int64_t total = 0;
    for (int32_t p = 0; p < kProducers; ++p) {
        EXPECT_EQ(popped[static_cast<size_t>(p)], pushed[static_cast<size_t>(p)]);
        total += pushed[static_cast<size_t>(p)];
    }
    EXPECT_EQ(total + static_cast<int64_t>(queue.overflowCount()), int64_t{kProducers} * kEach);
    EXPECT_TRUE(ordered);
}

} // namespace

} // namespace AM_EditorNotificationQueue_mt_test
