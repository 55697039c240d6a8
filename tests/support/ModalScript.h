#pragma once

// Plays a script against the modal windows a call opens, in order. A step added with On waits
// until the window on top of the modal stack has the given object name (the same window may
// be met again, as a list window is after each entry window it opens); a step added with Then
// takes the next modal window other than the one met last. Polling runs on fresh single-shot
// timers, so it goes on inside the nested event loop that a step's click may open.
//
// A test must never hang on a window it did not expect, so the script closes (as Cancel
// would) and counts in Unexpected: a window showing when no step is left, and a window still
// on top when the script has made no step for a few seconds. The modal window on top when
// the script is made belongs to the test and is left alone.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>
#include <vector>

class TModalScript {
public:
    using Step = std::function<void(QWidget* window)>;

    TModalScript() : before_(QApplication::activeModalWidget())
    {
        sinceLastStep_.start();
        Schedule();
    }
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

    TModalScript& On(const QString& windowName, Step step)
    {
        steps_.push_back({windowName, std::move(step)});
        return *this;
    }
    TModalScript& Then(Step step)
    {
        steps_.push_back({QString(), std::move(step)});
        return *this;
    }

    // The usual last step: close the window as its Cancel would.
    static void Close(QWidget* window)
    {
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
        else
            window->close();
    }

    bool Done() const { return steps_.empty(); }
    int Unexpected() const { return unexpected_; }
    // Object names of the windows the steps acted on, in order.
    const std::vector<QString>& Seen() const { return seen_; }

private:
    struct Entry {
        QString window;  // empty: any window but the one met last
        Step action;
    };
    static constexpr qint64 StallMs = 5000;

    void Schedule()
    {
        QTimer::singleShot(5, &context_, [this] { Poll(); });
    }

    void Poll()
    {
        // Before acting: a running timer does not fire again inside the nested event loop
        // that a step may open.
        Schedule();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == before_)
            return;
        if (steps_.empty()) {
            if (modal != last_) {
                ++unexpected_;
                Close(modal);
                return;
            }
        } else if (steps_.front().window.isEmpty() ? modal != last_ : modal->objectName() == steps_.front().window) {
            Entry step = std::move(steps_.front());
            steps_.pop_front();
            seen_.push_back(modal->objectName());
            last_ = modal;
            sinceLastStep_.restart();
            step.action(modal);
            return;
        }
        if (sinceLastStep_.elapsed() > StallMs) {
            ++unexpected_;
            sinceLastStep_.restart();
            Close(modal);
        }
    }

    QObject context_;
    std::deque<Entry> steps_;
    std::vector<QString> seen_;
    QPointer<QWidget> before_;
    QPointer<QWidget> last_;
    QElapsedTimer sinceLastStep_;
    int unexpected_ = 0;
};
