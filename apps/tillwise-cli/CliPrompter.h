#pragma once

#include "CliLinkOptions.h"

#include "base/AppContext.h"
#include "base/Prompter.h"
#include "common/Result.h"

#include <QStringList>

#include <cstdint>
#include <mutex>

/// The prompter of the transfer commands: prints every message and question to stderr,
/// answers questions with their default answer or with the one --yes / --no forces, and
/// remembers the last message so that the command can report how the job ended. Jobs
/// show their messages from the worker thread, so it is safe to call from any thread. With
/// a prefix (the register's name when many are served) every line starts with it.
class CliPrompter final : public tillwise::base::Prompter {
public:
    explicit CliPrompter(CliLinkOptions::Answer answer, QString prefix = {})
        : m_answer(answer)
        , m_prefix(std::move(prefix))
    {
    }

    Answer show(const Request& request) override;

    /// The text of the last message (not question) shown; empty when none.
    QString lastMessage() const;
    /// Forgets the messages shown so far.
    void clear();
    /// The dealer number of the log-in from the first line of stdin (--password-stdin), so
    /// that it never shows in a process list.
    static tillwise::Result<std::uint32_t> readPassword();

private:
    mutable std::mutex m_mutex;
    CliLinkOptions::Answer m_answer;
    QString m_prefix;
    QString m_lastMessage;
};

/// Installs a prompter in a program context for the lifetime of a command and puts the
/// previous one back.
class PrompterScope final {
public:
    PrompterScope(tillwise::base::AppContext& app, tillwise::base::Prompter* prompter)
        : m_app(app)
        , m_previous(app.hasOwnPrompter() ? &app.prompter() : nullptr)
    {
        m_app.setPrompter(prompter);
    }
    ~PrompterScope() { m_app.setPrompter(m_previous); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;

private:
    tillwise::base::AppContext& m_app;
    tillwise::base::Prompter* m_previous;
};
