/*
 * Implements the recording test doubles. RecordingFrontEnd keeps each call and answers held
 * questions on demand, and RecordingChatEvents keeps raised events for lookup by name.
 */
#include "support/recorders.h"

#include <algorithm>

void RecordingFrontEnd::showMessage(zephlin::MessageKind kind, const QString& text) {
    messages.append({kind, text});
}

int RecordingFrontEnd::answerPending() {
    int answered = 0;
    constexpr int MaxAnswers = 1000;
    // The 1000 cap keeps a callback that keeps asking new questions from looping forever.
    while (answered < MaxAnswers &&
           !(pendingYesNo.isEmpty() && pendingPrompts.isEmpty() && pendingBanLists.isEmpty() &&
             pendingDccChats.isEmpty() && pendingFileOffers.isEmpty())) {
        // Each round handles one callback, in this order: DCC chats, file offers, ban lists,
        // yes/no, then prompts. Questions raised by a callback join the queues and are answered in
        // later rounds.
        if (!pendingDccChats.isEmpty()) {
            const auto callback = pendingDccChats.takeFirst();
            callback(dccChatAnswers.isEmpty() ? zephlin::DccChatAnswer::Reject
                                              : dccChatAnswers.dequeue());
        } else if (!pendingFileOffers.isEmpty()) {
            const auto callback = pendingFileOffers.takeFirst();
            // Without a queued answer, a file offer gets a default-constructed FileOfferAnswer.
            callback(fileOfferAnswers.isEmpty() ? zephlin::FileOfferAnswer{}
                                                : fileOfferAnswers.dequeue());
        } else if (!pendingBanLists.isEmpty()) {
            const auto callback = pendingBanLists.takeFirst();
            // Every ban list gets the same banRemovals list, which is not consumed.
            callback(banRemovals);
        } else if (!pendingYesNo.isEmpty()) {
            const auto callback = pendingYesNo.takeFirst();
            callback(answers.isEmpty() ? defaultAnswer : answers.dequeue());
        } else {
            const auto callback = pendingPrompts.takeFirst();
            // Prompt answers are used front to back; once none remain, the prompt gets an empty
            // string.
            callback(promptAnswers.isEmpty() ? QString() : promptAnswers.takeFirst());
        }
        ++answered;
    }
    return answered;
}

void RecordingFrontEnd::setConnectButtons(bool connectEnabled, bool disconnectEnabled) {
    buttonHistory.append({connectEnabled, disconnectEnabled});
}

void RecordingFrontEnd::clearServerMessages() {
    serverMessages.clear();
    ++serverMessageClears;
}

RecordingFrontEnd::Buttons RecordingFrontEnd::buttons() const {
    return buttonHistory.isEmpty() ? Buttons{true, false} : buttonHistory.last();
}

QStringList RecordingChatEvents::names() const {
    QStringList result;
    for (const Event& e : events)
        result << e.event;
    return result;
}

int RecordingChatEvents::count(const QString& event) const {
    return int(std::count_if(events.cbegin(), events.cend(),
                             [&](const Event& e) { return e.event == event; }));
}
