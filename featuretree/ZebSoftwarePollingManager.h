#pragma once

#include "ZebSoftwarePollingItemInfo.h"

#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QString>

class QByteArray;
class QTimer;

// Keeps one repeating timer per polled feature and asks, at every time-out,
// for that feature to be re-read (requestInvalidate). The entries live on
// the timers; the SPSetting document mirrors them for the polling file and
// keeps whatever else a loaded file held. Names compare ignoring case.
class ZebSoftwarePollingManager : public QObject
{
    Q_OBJECT

public:
    // Intervals below this are raised to it: shorter ones would poll at
    // every pass of the event loop.
    static constexpr int kMinPollTime = 10;

    explicit ZebSoftwarePollingManager(QObject* parent = nullptr);
    ~ZebSoftwarePollingManager() override;

    // Reads an SPSetting file and rebuilds the timers; false, with timers
    // and document untouched, when the file is unreadable or malformed.
    bool load(const QString& fileName, bool bClear);
    bool save(const QString& fileName) const;
    QList<ZebSoftwarePollingItemInfo> GetItems() const;
    QTimer* findTimer(const QString& name, bool bRemove = false);
    void armTimer(QTimer* timer, ZebSoftwarePollingItemInfo info);

    bool isEnabled() const { return m_enabled; }
    const QDomDocument& document() const { return m_document; }

    // The reader of load, on a file's bytes: on success the parsed document
    // (with intervals raised to the minimum) and its entries in file order,
    // duplicates included; on failure both stay untouched.
    static bool parseSettings(const QByteArray& content, QDomDocument& document,
                              QList<ZebSoftwarePollingItemInfo>& items);

signals:
    void requestInvalidate(QString featureName, QString condition);

public slots:
    void SetEnable(bool bEnable);
    void Add(ZebSoftwarePollingItemInfo info, bool bUpdateXml);
    void Add(ZebSoftwarePollingItemInfo info);
    void Remove(QString name, bool bUpdateXml);
    void Remove(QString name);
    void Update(ZebSoftwarePollingItemInfo info, bool bUpdateXml);
    void Update(ZebSoftwarePollingItemInfo info);
    void Clear();

private slots:
    void onPollTimeout();

private:
    void _appendTimer(const ZebSoftwarePollingItemInfo& info);
    void _dropTimer(QTimer* timer);
    QDomElement _featureList() const;

    bool m_enabled = true;
    QList<QTimer*> m_timers;
    QDomDocument m_document;
    QTimer* m_firingTimer = nullptr;
};
