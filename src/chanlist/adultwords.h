#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <vector>

namespace zephlin {

// The words behind "Remove Adult Themes": lower case, matched anywhere in
// an entry, also inside longer words.
const QStringList& adultWords();

// Finds any of the words in a text without lowering it first: words are
// bucketed by their first letter and compared with ASCII letters folded.
class AdultWordMatcher {
public:
    explicit AdultWordMatcher(const QStringList& words = adultWords());
    bool matches(QStringView text) const;

private:
    std::array<std::vector<QString>, 128> m_byFirst;
};

} // namespace zephlin
