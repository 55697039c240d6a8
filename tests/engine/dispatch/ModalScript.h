#pragma once

// Plays a script against the modal windows a test opens. Each step runs once a modal
// window other than the one met last is showing, so nested windows (a preview opened from
// the grid window) are met in turn; a modal window that turns up when the script is done
// is closed and counted, so that a test can never hang on a window it did not expect.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <utility>

class TModalScript {
public:
    using Step = std::function<void(QWidget* modal)>;

    TModalScript() { Schedule(); }

    TModalScript& Then(Step step)
    {
        steps_.push_back(std::move(step));
        return *this;
    }
    // The usual last step: close the window as its Cancel would.
    static void Close(QWidget* modal)
    {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    int Unexpected() const { return unexpected_; }
    bool Done() const { return steps_.empty(); }

private:
    void Schedule()
    {
        QTimer::singleShot(5, &context_, [this] { Poll(); });
    }
    void Poll()
    {
        // A fresh timer each time: a running timer does not fire again inside the nested
        // event loop that a step may open.
        Schedule();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || modal == last_)
            return;
        last_ = modal;
        if (steps_.empty()) {
            ++unexpected_;
            Close(modal);
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
    }

    QObject context_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    int unexpected_ = 0;
};
