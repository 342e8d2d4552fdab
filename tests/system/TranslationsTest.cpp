// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "system/Translations.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Checks the English translation's source file and the choice of the program's language.
// readMessages turns the .ts XML into a flat list of messages, and the first test compares each
// translation with its source: finished, not empty, the same placeholders, the same kind of edge
// characters. The second test needs none of that: it puts an empty .qm file into a folder and asks
// ChosenLanguage what it picks for several locales.
struct Message
{
    QString context;
    QString source;
    QString translation;
    bool unfinished = false;
};

// The messages of a .ts file; a number's forms joined by newlines.
std::vector<Message> readMessages(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    std::vector<Message> messages;
    QString context;
    // Where character data goes at the moment: the context, or a field of the newest message; null
    // elsewhere, so that the indentation between elements is dropped. A byte element adds one
    // character from its hexadecimal value: for "xd" the x is cut off and 0xd gives a carriage
    // return.
    QString* text = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("message")) {
                // Adding a message may move the list's storage and leave text dangling; it is null
                // by now, since the end of the last source, translation or name cleared it.
                messages.push_back({context, {}, {}, false});
            } else if (name == QLatin1String("name")) {
                // Characters are appended, so without this the new context's name would be joined
                // to the previous one.
                context.clear();
                text = &context;
            } else if (name == QLatin1String("source")) {
                text = &messages.back().source;
            } else if (name == QLatin1String("translation")) {
                messages.back().unfinished =
                    xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                text = &messages.back().translation;
            } else if (name == QLatin1String("byte") && text) {
                *text += QChar(xml.attributes().value(QLatin1String("value")).mid(1).toInt(nullptr, 16));
            }
        } else if (xml.isCharacters() && text) {
            *text += xml.text();
        } else if (xml.isEndElement() &&
                   (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation") ||
                    xml.name() == QLatin1String("name"))) {
            // The end of a number's form does not come here, so the forms and the line breaks
            // between them gather in one translation.
            text = nullptr;
        }
    }
    // The loop also ends on malformed XML, and the messages read up to then would otherwise pass
    // for the whole file.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

QSet<QString> placeholders(const QString& text)
{
    // Matches a percent sign and one character, such as %1 or %n. As the results go into a set, a
    // translation may reorder or repeat them: "%2 of %1" agrees with "%1: %2".
    static const QRegularExpression placeholder(QStringLiteral("%[0-9n]"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text))
        found << match.captured();
    return found;
}

// Every word of the program has its English: none unfinished, none empty, each with the same places for
// the values that the program fills in and the same line breaks at its ends, which the windows lay out by.
TEST(Translations, TheEnglishTranslationIsCompleteAndKeepsEveryValue)
{
    const std::vector<Message> messages =
        readMessages(QStringLiteral(TESTIROVANIE_SOURCE_DIR "/translations/testirovanie_en.ts"));
    // An empty list would pass the loop below without checking a thing.
    ASSERT_GT(messages.size(), 100u);
    for (const Message& message : messages) {
        SCOPED_TRACE((message.context + ": " + message.source).toStdString());
        EXPECT_FALSE(message.unfinished);
        EXPECT_FALSE(message.translation.isEmpty());
        EXPECT_EQ(placeholders(message.translation), placeholders(message.source));
        for (const QChar end : {QChar(u'\n'), QChar(u'\r'), QChar(u' ')}) {
            EXPECT_EQ(message.translation.startsWith(end), message.source.startsWith(end));
            EXPECT_EQ(message.translation.endsWith(end), message.source.endsWith(end));
        }
    }
}

// The language of the locale's first language that is Russian or has a translation, else Russian.
TEST(Translations, TheLanguageIsTheFirstOfTheUsersThatTheProgramSpeaks)
{
    const QString folder = testsupport::temporaryDirectory() + "/translations";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file stays empty: its presence under this name is enough for English to count as
    // available.
    QFile english(folder + "/testirovanie_en.qm");
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.close();
    const struct
    {
        QString locale;
        QString language;
    } cases[] = {
        {"ru_RU", "ru"}, {"en_US", "en"}, {"en_GB", "en"}, {"de_DE", "ru"}, {"C", "ru"}, {"uk_UA", "ru"},
    };
    // en_GB finds the same file as en_US, since just the language part counts; de_DE has no file
    // here and falls back to Russian.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.toStdString());
        EXPECT_EQ(ChosenLanguage(QLocale(c.locale), folder), c.language);
    }
    EXPECT_EQ(ChosenLanguage(QLocale("en_US"), folder + "/none"), "ru") << "no translation, no English";
}

} // namespace
