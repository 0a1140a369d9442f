// How long the program takes from process start to its first painted window, and how much memory
// it takes at its peak, against two bare Qt windows of the same size: an empty one, and one that
// shows a line of text in the program's font. Qt sets up the fonts (fontconfig reads its whole
// configuration) only when something first measures or draws text, so the empty window pays for
// that only as it exits, and any window with a label pays it before its first paint: the window
// with text is the bare window that the program is held to. Each is started as a fresh process, in
// turns, several times in one run; the medians are printed with their ratios.

#include "command.h"
#include "ui/window/application.h"
#include "ui/window/main.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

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
            QTimer::singleShot(0, this, [] {
                firstPaintDone();
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

std::unique_ptr<QWidget> bareWindow(bool withText)
{
    auto window = std::make_unique<QWidget>();
    window->setFixedSize(462, 225);
    if (withText) {
        QFont font(u"MS Sans Serif"_s);
        font.setPixelSize(11);
        window->setFont(font);
        auto *label = new QLabel(u"Pfad zur CF-Card"_s, window.get());
        label->setGeometry(256, 16, 177, 17);
    }
    return window;
}

int showWindow(int argc, char *argv[], const std::string &variant)
{
    QApplication application(argc, argv);
    std::unique_ptr<QWidget> window;
    if (variant == "program") {
        prepareApplication(application);
        window = std::make_unique<TMainForm>();
    } else {
        window = bareWindow(variant == "text");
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
        return showWindow(argc, argv, argv[2]);

    const std::vector<std::string> variants = {"bare", "text", "program"};
    std::vector<std::vector<double>> times(variants.size()), memory(variants.size());
    startOnce(argv[0], "bare"); // warms the file cache for all
    for (int run = 0; run < runs; ++run) {
        for (std::size_t variant = 0; variant < variants.size(); ++variant) {
            const Sample sample = startOnce(argv[0], variants[variant].c_str());
            times[variant].push_back(sample.milliseconds);
            memory[variant].push_back(sample.peakMegabytes);
        }
    }

    const auto print = [](const char *what, const char *unit, const std::vector<std::vector<double>> &samples,
                          const char *goal) {
        const double bare = median(samples[0]), text = median(samples[1]), program = median(samples[2]);
        std::printf("%s (median of %d): bare window %.1f %s, with a line of text %.1f %s, vt-playlist %.1f %s, "
                    "ratio %.2f to the window with text (goal <= %s), %.2f to the empty one\n",
                    what, runs, bare, unit, text, unit, program, unit, program / text, goal, program / bare);
    };
    print("start to first paint", "ms", times, "1.15");
    print("peak resident memory", "MiB", memory, "1.30");
    return 0;
}
