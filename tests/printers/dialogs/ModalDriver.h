#pragma once

// Plays a script on the modal windows a call opens: each step waits until the window on top
// of the modal stack has the given object name, then acts on it (fills fields, clicks a
// button). Polling runs on fresh single-shot timers, so it goes on inside the nested event
// loop a step's click may open. A window still open when the script has stalled for a few
// seconds is rejected, so that a broken test fails instead of hanging.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ModalDriver {
public:
    using Action = std::function<void(QWidget* window)>;

    ModalDriver() : state_(std::make_shared<State>()) { Poll(state_); }
    ~ModalDriver() { state_->stopped = true; }

    void On(const QString& windowName, Action action) { state_->steps.push_back({windowName, std::move(action)}); }

    bool Finished() const { return state_->steps.empty(); }
    bool TimedOut() const { return state_->timedOut; }
    // Object names of the modal windows the script acted on, in order.
    const std::vector<QString>& Seen() const { return state_->seen; }

private:
    struct Step {
        QString window;
        Action action;
    };
    struct State {
        std::deque<Step> steps;
        std::vector<QString> seen;
        bool stopped = false;
        bool timedOut = false;
        QElapsedTimer sinceLastStep;
    };

    static void Poll(const std::shared_ptr<State>& state)
    {
        if (!state->sinceLastStep.isValid())
            state->sinceLastStep.start();
        QTimer::singleShot(5, [state] { Tick(state); });
    }

    static void Tick(const std::shared_ptr<State>& state)
    {
        if (state->stopped)
            return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !state->steps.empty() && modal->objectName() == state->steps.front().window) {
            Step step = std::move(state->steps.front());
            state->steps.pop_front();
            state->seen.push_back(modal->objectName());
            state->sinceLastStep.restart();
            Poll(state);  // before acting: the action may run a nested modal loop
            step.action(modal);
            return;
        }
        if (modal && state->sinceLastStep.elapsed() > 5000) {
            state->timedOut = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
        Poll(state);
    }

    std::shared_ptr<State> state_;
};
