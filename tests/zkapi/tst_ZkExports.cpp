// The exported names of the library and of its two test variants.

#include "ZkTestSupport.h"

#include <QtTest>

#include <dlfcn.h>

namespace {

// Loads the library and its two variants with dlopen and compares the names they export with the
// SDK's function list. requiredNames() builds that list from the ZKAPI_FUNCTIONS macro, and
// exports() collects the names dlsym cannot find, which must equal the row's "missing" column in
// content and order. The loaded copy is then initialised, queried and closed through its own
// function pointers, once before and once after dlclose.
QStringList requiredNames()
{
    QStringList names;
#define ZK_NAME(number, name, params, args) names << QStringLiteral(#name);
    ZKAPI_FUNCTIONS(ZK_NAME)
#undef ZK_NAME
    names << QStringLiteral("ZKLogTraceA");
    return names;
}

} // namespace

class tst_ZkExports : public QObject
{
    Q_OBJECT

private slots:
    void exports_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("missing");
        QTest::newRow("library") << "" << QStringList {};
        QTest::newRow("variant without stream info") << "variants/no_streaminfo" << QStringList {"ZKStreamGetInfo"};
        QTest::newRow("variant missing a function") << "variants/missing_function" << QStringList {"ZKEventKill"};
    }

    void exports()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, missing);
        // ZKAPI_FUNCTIONS supplies 90 names and ZKLogTraceA is the 91st; adding a function to the
        // list means changing this number.
        QCOMPARE(requiredNames().size(), 91);
        const QByteArray path = qgetenv("ZEB_TEST_BIN_DIR") + (folder.isEmpty() ? "" : "/" + folder.toUtf8()) + "/libZkapi64.so";
        // RTLD_LOCAL keeps one variant's symbols from serving another, and RTLD_NOW makes an
        // unresolved symbol fail here, not at a later call.
        void* lib = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(lib != nullptr, dlerror());
        QStringList absent;
        for (const QString& name : requiredNames())
            if (dlsym(lib, name.toLatin1().constData()) == nullptr)
                absent << name;
        QCOMPARE(absent, missing);
        QVERIFY(dlsym(lib, "ZKSimSetFault") != nullptr);
        // Internal names stay hidden.
        QVERIFY(dlsym(lib, "_ZN10SimLibrary4initEPKcS1_S1_S1_") == nullptr);

        // Each variant is a working library of its own.
        auto init = reinterpret_cast<PFN_ZKLibInit>(dlsym(lib, "ZKLibInit"));
        auto count = reinterpret_cast<PFN_ZKLibSystemGetCount>(dlsym(lib, "ZKLibSystemGetCount"));
        auto close = reinterpret_cast<PFN_ZKLibClose>(dlsym(lib, "ZKLibClose"));
        const QByteArray cti = ZkTestSupport::shippedCtiDir();
        QCOMPARE(init(cti.constData(), "", "", ""), 0);
        uint32_t n = 0;
        QCOMPARE(count(&n), 0);
        QCOMPARE(n, 3u);
        QCOMPARE(close(), 0);
        dlclose(lib);
        // Linked with nodelete: still mapped, and init works again.
        void* again = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        QVERIFY(again != nullptr);
        // The pointer was fetched before dlclose and is valid only because the library stayed
        // mapped.
        QCOMPARE(init(cti.constData(), "", "", ""), 0);
        QCOMPARE(close(), 0);
        dlclose(again);
    }
};

QTEST_GUILESS_MAIN(tst_ZkExports)
#include "tst_ZkExports.moc"
