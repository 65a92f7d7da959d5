// The queue between the overview's buses and its model: events pushed on other threads reach
// the model's thread in order, with one wake-up for all that came meanwhile; pushed on the
// model's own thread they are told before Push returns.
#include <QtTest>
#include <thread>

#include "overview/BusEventQueue.h"

using overview::BusEventQueue;
using overview::RowEvent;

namespace {

std::vector<RowEvent> Rows(std::initializer_list<int> rows) {
    std::vector<RowEvent> out;
    for (const int r : rows)
        out.push_back({r, {}});
    return out;
}

std::vector<int> RowsOf(const std::vector<RowEvent>& events) {
    std::vector<int> out;
    for (const RowEvent& e : events)
        out.push_back(e.row);
    return out;
}

}  // namespace

class BusEventQueueTest : public QObject {
    Q_OBJECT
  private slots:
    void otherThreadsWakeTheOwnerOnce() {
        BusEventQueue queue;
        int wakes = 0;
        std::vector<int> seen;
        connect(&queue, &BusEventQueue::ready, this, [&] {
            ++wakes;
            for (const int r : RowsOf(queue.Take()))
                seen.push_back(r);
        });
        std::thread bus([&] {
            queue.Push(Rows({1, 2}));
            queue.Push(Rows({3}));
        });
        bus.join();
        QCOMPARE(wakes, 0);  // nothing is told on the pushing thread
        QTRY_COMPARE(seen, (std::vector<int>{1, 2, 3}));
        QCoreApplication::processEvents();
        QCOMPARE(wakes, 1);
        // Taken, the next push wakes the owner again.
        std::thread again([&] { queue.Push(Rows({4})); });
        again.join();
        QTRY_COMPARE(seen, (std::vector<int>{1, 2, 3, 4}));
        QCOMPARE(wakes, 2);
    }

    void theOwnThreadIsToldAtOnce() {
        BusEventQueue queue;
        std::vector<int> seen;
        connect(&queue, &BusEventQueue::ready, this, [&] { seen = RowsOf(queue.Take()); });
        queue.Push(Rows({7, 8}));
        QCOMPARE(seen, (std::vector<int>{7, 8}));
        queue.Push({});
        QCOMPARE(seen, (std::vector<int>{7, 8}));  // nothing pushed, nothing told
    }
};

QTEST_MAIN(BusEventQueueTest)
#include "BusEventQueueTest.moc"
