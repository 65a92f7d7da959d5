/*
 * Builds a label's text from a statement and the problems gathered since, red when either reports
 * an error. Say drops the problems and Progress keeps them, while Problem replaces the statement.
 * Texts are held as functions that Show calls again, so Retranslate redraws them in the language
 * now set.
 */
#include "transactions/MessageLine.h"

#include <QStringList>

namespace transactions {

MessageLine::MessageLine(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
}

void MessageLine::Say(Words words, bool error) {
    m_problems.clear();
    m_lastProblems.clear();
    m_said = std::move(words);
    m_error = error;
    Show();
}

void MessageLine::Progress(Words words) {
    m_said = std::move(words);
    m_error = false;
    Show();
}

void MessageLine::Problem(Words words) {
    // The failure answers what the line said was sent: that line has had its answer.
    m_said = {};
    m_error = false;
    m_problems.push_back(std::move(words));
    Show();
}

void MessageLine::StartSweep() {
    m_lastProblems = std::move(m_problems);
    m_problems.clear();
    m_sweeping = true;
}

void MessageLine::EndSweep() {
    m_sweeping = false;
    m_lastProblems.clear();
    Show();
}

void MessageLine::Retranslate() {
    Show();
}

void MessageLine::Show() {
    QString text = m_said ? m_said() : QString();
    // Between StartSweep and the sweep's first problem the line keeps showing the problems of the
    // sweep before, so it does not blink empty at each round.
    const std::vector<Words>& problems =
        m_problems.empty() && m_sweeping ? m_lastProblems : m_problems;
    if (!problems.empty()) {
        QStringList words;
        for (const Words& p : problems)
            words << p();
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) +
                tr("未成功：%1").arg(words.join(tr("；")));
    }
    setText(text);
    setStyleSheet(m_error || !problems.empty() ? QStringLiteral("color: #C01C1C") : QString());
}

}  // namespace transactions
