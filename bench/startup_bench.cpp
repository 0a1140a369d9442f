// How long the program takes from process start to its first painted window, and how much memory
// it takes at its peak, against a bare Qt window of the same size: each started as a fresh process,
// alternately, several times in one run; the medians are printed with their ratios.

#include "command.h"
#include "ui/application.h"
#include "ui/main.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int runs = 15;

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

// Prints the moment; a function of its own, where an instruction count can stop (callgrind's
// --dump-before).
[[gnu::noinline]] void firstPaintDone()
{
    std::printf("%lld\n", monotonicNanoseconds());
    std::fflush(stdout);
}

// Reports the moment the window's first paint is done, then quits.
class FirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                firstPaintDone();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int showWindow(int argc, char *argv[], bool program)
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (program) {
        prepareApplication(application);
        window = std::make_unique<TMainForm>();
    } else {
        window = std::make_unique<QWidget>();
        window->setFixedSize(462, 225);
    }
    FirstPaint firstPaint;
    window->installEventFilter(&firstPaint);
    window->show();
    return application.exec();
}

struct Sample
{
    double milliseconds;
    double peakMegabytes;
};

Sample startOnce(const char *self, const char *variant)
{
    const long long started = monotonicNanoseconds();
    const CommandResult shown = runCommand({self, "--show", variant});
    if (shown.output.empty() || shown.status != 0) {
        std::fprintf(stderr, "the %s window did not paint\n", variant);
        std::exit(1);
    }
    return {(std::stoll(shown.output) - started) / 1e6, shown.peakKilobytes / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--show") == 0)
        return showWindow(argc, argv, std::strcmp(argv[2], "program") == 0);

    std::vector<double> bareTimes, programTimes, bareMemory, programMemory;
    startOnce(argv[0], "bare"); // warms the file cache for both
    for (int run = 0; run < runs; ++run) {
        const Sample bare = startOnce(argv[0], "bare");
        const Sample program = startOnce(argv[0], "program");
        bareTimes.push_back(bare.milliseconds);
        bareMemory.push_back(bare.peakMegabytes);
        programTimes.push_back(program.milliseconds);
        programMemory.push_back(program.peakMegabytes);
    }

    const double bareTime = median(bareTimes), programTime = median(programTimes);
    const double bareRss = median(bareMemory), programRss = median(programMemory);
    std::printf(
        "start to first paint (median of %d): bare window %.1f ms, vt-playlist %.1f ms, ratio %.2f (goal <= 1.15)\n",
        runs, bareTime, programTime, programTime / bareTime);
    std::printf(
        "peak resident memory (median of %d):  bare window %.1f MiB, vt-playlist %.1f MiB, ratio %.2f (goal <= 1.30)\n",
        runs, bareRss, programRss, programRss / bareRss);
    return 0;
}
