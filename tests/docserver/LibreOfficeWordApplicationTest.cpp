#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "docserver/LibreOfficeWordApplication.h"
#include "tests/support/DocumentFactory.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestEnvironment.h"

using namespace testsupport;

namespace {

QString words(TWordApplication& app)
{
    QStringList list;
    for (int32_t n = 1; n <= app.WordsCount(); ++n)
        list << app.WordsItem(n).Text;
    return list.join('|');
}

struct OfficeFixture : testing::Test
{
    QString directory = temporaryDirectory();
    TLibreOfficeSettings settings = [this] {
        TLibreOfficeSettings result;
        result.profileParent = directory + "/office";
        return result;
    }();
};

TEST_F(OfficeFixture, Smoke)
{
    using clock = std::chrono::steady_clock;
    const QString path = directory + "/small.doc";
    auto t0 = clock::now();
    makeWordDocument(path,
                     QStringList{"TestBegin", "!!", "Сколько будет 2х2?", "**", "4", "** 5", "TestEnd"});
    auto t1 = clock::now();
    TLibreOfficeWordApplication app(settings);
    app.Connect();
    auto t2 = clock::now();
    app.DocumentsOpenOld(path, "ай-ай ;(");
    auto t3 = clock::now();
    qWarning("make %lld ms, connect %lld ms, open %lld ms",
             (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count(),
             (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t2 - t1).count(),
             (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t3 - t2).count());
    qWarning("%s", qUtf8Printable(words(app)));
    app.Disconnect();
}

} // namespace
