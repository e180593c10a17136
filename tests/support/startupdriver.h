#pragma once

#include <QList>
#include <QString>
#include <QTimer>

#include <optional>

class Startup;

// Driving the program's start-up in a test: answering the passphrase
// question as a user would, the key setting, 修改密钥… in the started window.

// One answer to the start-up question: a passphrase typed and 确定 (the
// "remember" box set first when given), or 取消.
struct Reply {
    QString passphrase;
    bool cancel = false;
    std::optional<bool> remember;
};
Reply typed(const QString &passphrase, std::optional<bool> remember = {});
inline const Reply kCancel{{}, true, {}};

// What one question showed, and what else was on screen then.
struct Question {
    QString message;
    bool offersRemember = false;
    bool rememberChecked = false;
    QString shownPath;
    bool mainWindowVisible = false;
    bool splashVisible = false;
};

// Answers the start-up questions in turn, from a timer, as a user would.
// A question beyond the replies is cancelled and recorded.
class PromptReplies {
public:
    explicit PromptReplies(QList<Reply> replies);
    QList<Question> asked;

private:
    void answer();

    QList<Reply> m_replies;
    QTimer m_poll;
};

// The lists and background work of the started window are done (the first
// lists are asked for from the event loop once the window shows).
[[nodiscard]] bool settled(const Startup &startup);

// The key setting as FIDB_KEY gives it, for one scope.
class KeySetting {
public:
    explicit KeySetting(const QString &fidbKey);
    ~KeySetting();
    KeySetting(const KeySetting &) = delete;
    KeySetting &operator=(const KeySetting &) = delete;
};

// 修改密钥… through the started window's grid menu, keeping the "remember"
// box as it opens (and saying so in `rememberOffered`); false when the dialog
// did not open.
[[nodiscard]] bool changeKey(const Startup &startup, const QString &current, const QString &fresh,
                             bool *rememberOffered = nullptr);
