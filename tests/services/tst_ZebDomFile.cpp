/*
 * Checks that ZebUtil::saveDomToFile() writes an XML file completely or leaves everything as it
 * was. Each test gets an empty folder from init(), saves into it and then looks at the file's
 * bytes, the folder's entries or both, so that a leftover temporary file shows up as well. A
 * failure in the middle of a write is produced with a process-wide limit on file size, and the
 * encoding case swaps the process-wide locale codec; both are put back before the results are
 * checked.
 */
#include "ZebUtil.h"

#include "ZebTestSupport.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QDomDocument declaredDocument(const QString& rootText)
{
    QDomDocument document;
    // The declaration has to be the first node, since XML allows it only at the very start.
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Root"));
    root.appendChild(document.createTextNode(rootText));
    document.appendChild(root);
    return document;
}

// Limits the size of files this process may write, with the signal that
// would end it ignored, so that a write past the limit fails with EFBIG.
class ZebFileSizeLimit
{
public:
    explicit ZebFileSizeLimit(rlim_t bytes)
    {
        m_ok = getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        // SIGXFSZ ends the process by default, so it must be ignored before the limit takes
        // effect.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Lowers only the soft limit. An unprivileged process may raise that again up to the hard
        // limit, which stays as it was, so the destructor can restore it.
        limit.rlim_cur = bytes;
        m_ok = m_ok && setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ZebFileSizeLimit()
    {
        // The limit goes first: with the signal's old handling back while the limit still held, an
        // oversized write could end the process.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool isValid() const { return m_ok; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

} // namespace

// The shared writer of XML files: all or nothing.
class tst_ZebDomFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void nullNodeGivesFalseAndTouchesNothing();
    void shortDocumentOverLongerFileLeavesNothingOfTheOld();
    void documentIsWrittenInUtf8WhateverTheLocale_data();
    void documentIsWrittenInUtf8WhateverTheLocale();
    void failedWriteKeepsTheOldFileAndLeavesNoTemporaryFile();
    void missingFolderGivesFalse();

private:
    // Hidden files are included, because a temporary file whose name starts with a dot would
    // otherwise go unseen.
    QStringList entries() const { return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_ZebDomFile::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_ZebDomFile::nullNodeGivesFalseAndTouchesNothing()
{
    const QString path = m_dir->filePath("a.xml");
    QVERIFY(!ZebUtil::saveDomToFile(QDomNode(), path));
    QVERIFY(!ZebUtil::saveDomToFile(QDomDocument(), path));
    QVERIFY(entries().isEmpty());

    QVERIFY(zebWriteFile(path, "old content"));
    QVERIFY(!ZebUtil::saveDomToFile(QDomElement(), path));
    QCOMPARE(zebReadFile(path), QByteArray("old content"));
    QCOMPARE(entries(), QStringList{"a.xml"});
}

void tst_ZebDomFile::shortDocumentOverLongerFileLeavesNothingOfTheOld()
{
    const QString path = m_dir->filePath("a.xml");
    QVERIFY(zebWriteFile(path, QByteArray(5000, 'x')));
    QDomDocument document;
    QDomElement root = document.createElement("A");
    root.appendChild(document.createElement("B"));
    document.appendChild(root);
    QVERIFY(ZebUtil::saveDomToFile(document, path));
    // 18 bytes replace 5000; writing over the old file without cutting it would leave 4982 x
    // behind.
    QCOMPARE(zebReadFile(path), QByteArray("<A>\n    <B/>\n</A>\n"));
    QCOMPARE(entries(), QStringList{"a.xml"});
}

// A locale whose codec cannot hold the text must not matter: a declared
// document and a bare element both come out as UTF-8.
void tst_ZebDomFile::documentIsWrittenInUtf8WhateverTheLocale_data()
{
    QTest::addColumn<bool>("wholeDocument");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("document with declaration")
        << true << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>Gr\xc3\xbc\xc3\x9f \xe2\x82\xac</Root>\n");
    // The DOM writes a lone node one level deep.
    QTest::newRow("element") << false << QByteArray("    <Root>Gr\xc3\xbc\xc3\x9f \xe2\x82\xac</Root>\n");
}

void tst_ZebDomFile::documentIsWrittenInUtf8WhateverTheLocale()
{
    QFETCH(bool, wholeDocument);
    QFETCH(QByteArray, expected);
    QTextCodec* locale = QTextCodec::codecForLocale();
    // ISO-8859-1 has no euro sign and holds ü as one byte, so output through this codec would
    // differ from the expected bytes.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    const QDomDocument document = declaredDocument(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f \xe2\x82\xac"));
    const QString path = m_dir->filePath("a.xml");
    const bool saved = wholeDocument ? ZebUtil::saveDomToFile(document, path)
                                     : ZebUtil::saveDomToFile(document.documentElement(), path);
    // Put back before the checks, since a failing QVERIFY returns at once and would leave the
    // codec changed for later tests.
    QTextCodec::setCodecForLocale(locale);
    QVERIFY(saved);
    QCOMPARE(zebReadFile(path), expected);
}

void tst_ZebDomFile::failedWriteKeepsTheOldFileAndLeavesNoTemporaryFile()
{
    const QString path = m_dir->filePath("a.xml");
    const QByteArray old("<Old>kept byte for byte</Old>\n");
    QVERIFY(zebWriteFile(path, old));
    const QDomDocument document = declaredDocument(QString(200000, QLatin1Char('y')));
    bool saved = true;
    {
        // 200000 characters far exceed 4096 bytes, so the write must fail. The inner block lifts
        // the limit before the checks and the second save.
        ZebFileSizeLimit limit(4096);
        QVERIFY(limit.isValid());
        saved = ZebUtil::saveDomToFile(document, path);
    }
    QVERIFY(!saved);
    QCOMPARE(zebReadFile(path), old);
    QCOMPARE(entries(), QStringList{"a.xml"});

    // The same write goes through without the limit.
    QVERIFY(ZebUtil::saveDomToFile(document, path));
    QVERIFY(zebReadFile(path).size() > 200000);
    QCOMPARE(entries(), QStringList{"a.xml"});
}

void tst_ZebDomFile::missingFolderGivesFalse()
{
    const QDomDocument document = declaredDocument("x");
    QVERIFY(!ZebUtil::saveDomToFile(document, m_dir->filePath("missing/a.xml")));
    QVERIFY(!QFile::exists(m_dir->filePath("missing")));
}

QTEST_MAIN(tst_ZebDomFile)
#include "tst_ZebDomFile.moc"
