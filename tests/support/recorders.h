#pragma once

#include <QFileInfo>

#include "core/chatevents.h"
#include "core/frontend.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Stands in for the window: keeps what the core showed and answers its questions at once.
class RecordingFrontEnd : public zephlin::FrontEnd {
public:
    struct Message {
        zephlin::MessageKind kind;
        QString text;
    };
    struct Buttons {
        bool connectEnabled;
        bool disconnectEnabled;
        bool operator==(const Buttons&) const = default;
    };

    void setStatus(const QString& text) override { statuses << text; }
    void showMessage(zephlin::MessageKind kind, const QString& text) override;
    void setConnectButtons(bool connectEnabled, bool disconnectEnabled) override;
    void showNicknamePanel(const QString& text) override { nicknamePanel = text; }
    void appendServerMessage(const QString& text) override { serverMessages << text; }
    void clearServerMessages() override;
    void setRawInputEnabled(bool enabled) override { rawInputEnabled = enabled; }
    void setChannelListEnabled(bool enabled) override { channelListEnabled = enabled; }
    void selectPickerTop() override { ++pickerTopSelected; }
    // Held until the test calls answerPending(), as a real dialog answers
    // only after the handler that opened it has returned.
    void askYesNoLater(const QString& question, std::function<void(bool)> answered) override {
        questions << question;
        pendingYesNo.append(std::move(answered));
    }
    void promptTextLater(const QString& caption,
                         std::function<void(const QString&)> answered) override {
        prompts << caption;
        pendingPrompts.append(std::move(answered));
    }
    // Answers every held question from answers / promptAnswers, in the order
    // asked per kind; questions asked by the answers are answered too.
    // Returns how many were answered.
    int answerPending();
    bool openFile(const QString& path) override {
        openedFiles << path;
        return QFileInfo::exists(path);
    }
    void clearStatus() override { statuses.clear(); }
    QStringList prompts;
    QStringList promptAnswers;
    QStringList openedFiles;
    // Records the window's contents; answerPending() hands back banRemovals.
    void showBanList(const QString& caption, const QString& channel, const QStringList& masks,
                     std::function<void(const QStringList&)> removed) override {
        banLists.append({caption, channel, masks});
        pendingBanLists.append(std::move(removed));
    }

    // DCC offers are held like the other questions; answerPending() answers
    // them from dccChatAnswers / fileOfferAnswers, else rejects them.
    void askDccChat(const QString& nick,
                    std::function<void(zephlin::DccChatAnswer)> answered) override {
        dccChatQuestions << nick;
        pendingDccChats.append(std::move(answered));
    }
    void askFileOffer(const zephlin::FileOfferQuestion& offer,
                      std::function<void(const zephlin::FileOfferAnswer&)> answered) override {
        fileOffers.append(offer);
        pendingFileOffers.append(std::move(answered));
    }
    QStringList dccChatQuestions;
    QQueue<zephlin::DccChatAnswer> dccChatAnswers;
    QList<zephlin::FileOfferQuestion> fileOffers;
    QQueue<zephlin::FileOfferAnswer> fileOfferAnswers;
    QList<std::function<void(zephlin::DccChatAnswer)>> pendingDccChats;
    QList<std::function<void(const zephlin::FileOfferAnswer&)>> pendingFileOffers;

    QString lastStatus() const { return statuses.isEmpty() ? QString() : statuses.last(); }
    // The latest button state; Connect on and Disconnect off until the core sets them.
    Buttons buttons() const;

    QStringList statuses;
    QList<Message> messages;
    // Answers given to yes/no questions in turn; once empty, defaultAnswer.
    QQueue<bool> answers;
    bool defaultAnswer = true;
    QStringList questions;
    QList<Buttons> buttonHistory;
    QString nicknamePanel;
    QStringList serverMessages;
    int serverMessageClears = 0;
    bool rawInputEnabled = false;
    bool channelListEnabled = false;
    int pickerTopSelected = 0;
    struct BanList {
        QString caption;
        QString channel;
        QStringList masks;
    };
    QList<BanList> banLists;
    QStringList banRemovals;
    QList<std::function<void(bool)>> pendingYesNo;
    QList<std::function<void(const QString&)>> pendingPrompts;
    QList<std::function<void(const QStringList&)>> pendingBanLists;
};

// Records every chat event raised, in order.
class RecordingChatEvents : public zephlin::ChatEventSink {
public:
    struct Event {
        zephlin::Tpickeritem* chat;
        QString event;
        QStringList args;
    };

    void fireChatEvent(zephlin::Tpickeritem* chat, const QString& event,
                       const QStringList& args = {}) override {
        events.append({chat, event, args});
        if (forward)
            forward->fireChatEvent(chat, event, args);
    }
    // Passes each event on after recording it, e.g. to the script engine.
    zephlin::ChatEventSink* forward = nullptr;

    QStringList names() const;
    int count(const QString& event) const;

    QList<Event> events;
};
