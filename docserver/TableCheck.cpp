#include "docserver/TableCheck.h"

#include <optional>
#include <vector>

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextTable.hpp>

using namespace css;

namespace {

// A run of tables of the body with the paragraph that follows it, as the office has them.
struct TableRun
{
    size_t first = 0; // index of its first table among the body's tables
    size_t last = 0;
    uno::Reference<text::XTextRange> paragraphAfter;
};

std::vector<TableRun> tableRuns(const uno::Reference<text::XText>& body)
{
    std::vector<TableRun> runs;
    const uno::Reference<container::XEnumerationAccess> access(body, uno::UNO_QUERY_THROW);
    const uno::Reference<container::XEnumeration> elements = access->createEnumeration();
    size_t tables = 0;
    bool afterTable = false;
    while (elements->hasMoreElements()) {
        const uno::Any element = elements->nextElement();
        if (uno::Reference<text::XTextTable>(element, uno::UNO_QUERY).is()) {
            if (!afterTable)
                runs.push_back({tables, tables, {}});
            runs.back().last = tables++;
            afterTable = true;
            continue;
        }
        if (afterTable)
            runs.back().paragraphAfter.set(element, uno::UNO_QUERY);
        afterTable = false;
    }
    return runs;
}

// The first table that the cursor, moved by the map's counts from the body's start to one step past the
// tables, does not leave where the map says. A move that ends inside a table ends right after it, so the
// step past shows a table that takes more steps than counted as well as one that takes fewer.
std::optional<size_t> firstTableOffTheCursor(const uno::Reference<text::XText>& body, const TTextMap& map)
{
    const std::vector<TTextMap::TableSpan> tables = map.bodyTables();
    // The cursor starts after the tables that open the body.
    int32_t origin = 0;
    for (const TTextMap::TableSpan& table : tables)
        if (table.start == origin)
            origin = table.end;
    const uno::Reference<text::XTextRangeCompare> compare(body, uno::UNO_QUERY_THROW);
    for (const TableRun& run : tableRuns(body)) {
        if (run.last >= tables.size())
            break;
        const int32_t runEnd = tables[run.last].end;
        if (tables[run.first].start < origin || !run.paragraphAfter.is())
            continue;
        const int32_t past = runEnd + 1 < map.length() ? 1 : 0;
        const uno::Reference<text::XTextCursor> cursor = body->createTextCursor();
        cursor->gotoStart(false);
        bool moved = true;
        for (int32_t steps : map.bodyMovesBetween(0, runEnd + past - origin))
            moved = moved && cursor->goRight(static_cast<sal_Int16>(steps), false);
        const uno::Reference<text::XTextCursor> expected =
            body->createTextCursorByRange(run.paragraphAfter->getStart());
        if (past > 0)
            expected->goRight(1, false);
        if (!moved || compare->compareRegionStarts(uno::Reference<text::XTextRange>(cursor.get()),
                                                   uno::Reference<text::XTextRange>(expected.get())) != 0)
            return run.first;
    }
    return std::nullopt;
}

QString firstWords(const TTextMap& map, const TTextMap::TableSpan& table)
{
    constexpr int MaxLength = 40;
    QString text = map.plainText(table.start, table.end);
    text.replace(QChar(wordchars::ParagraphMark), QChar(u' '));
    text.replace(QChar(wordchars::LineBreak), QChar(u' '));
    text = text.simplified();
    if (text.size() > MaxLength) {
        const qsizetype wordEnd = text.lastIndexOf(QChar(u' '), MaxLength);
        text = text.left(wordEnd > 0 ? wordEnd : MaxLength) + QString::fromUtf8("…");
    }
    return text;
}

} // namespace

QString PositionsOffTheCursorMessage(const uno::Reference<text::XText>& body, const TTextMap& map,
                                     const QString& documentName)
{
    const QString refused =
        QString::fromUtf8("Тест «%1» не может быть открыт: программа не может точно найти слова ")
            .arg(documentName);
    const QString garbled = QString::fromUtf8(", и страницы вопросов показали бы не те слова.");
    const std::optional<size_t> table = firstTableOffTheCursor(body, map);
    if (!table)
        return refused + QString::fromUtf8("в этом документе") + garbled;
    const TTextMap::TableSpan& span = map.bodyTables()[*table];
    const QString words = firstWords(map, span);
    return refused + QString::fromUtf8("в таблице №%1").arg(*table + 1) +
           (words.isEmpty() ? QString() : QString::fromUtf8(" (начинается словами «%1»)").arg(words)) +
           garbled +
           QString::fromUtf8(" Упростите эту таблицу: разъедините объединённые ячейки или вынесите из них "
                             "вложенные таблицы.");
}
