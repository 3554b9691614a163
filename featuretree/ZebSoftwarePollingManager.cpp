#include "ZebSoftwarePollingManager.h"

#include "ZebUtil.h"

#include <QFile>
#include <QTimer>
#include <QVariant>

namespace {

const QString kRoot = QStringLiteral("SPSetting");
const QString kFeatureList = QStringLiteral("FeatureList");
const QString kFeature = QStringLiteral("Feature");
const QString kName = QStringLiteral("name");
const QString kPollingTime = QStringLiteral("PollingTime");
const QString kEnable = QStringLiteral("Enable");
const QString kCondition = QStringLiteral("Condition");
const char kDataProperty[] = "Data";

int boundedPollTime(int pollTime)
{
    return qMax(pollTime, ZebSoftwarePollingManager::kMinPollTime);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QDomElement textElement(QDomDocument& document, const QString& tag, const QString& text)
{
    QDomElement element = document.createElement(tag);
    element.appendChild(document.createTextNode(text));
    return element;
}

// A CDATA section cannot hold "]]>": such a text is cut after each "]]" into
// several sections, which read back as one text.
QDomElement conditionElement(QDomDocument& document, const QString& condition)
{
    QDomElement element = document.createElement(kCondition);
    int start = 0;
    for (int end = condition.indexOf(QLatin1String("]]>")); end >= 0;
         end = condition.indexOf(QLatin1String("]]>"), start)) {
        element.appendChild(document.createCDATASection(condition.mid(start, end + 2 - start)));
        start = end + 2;
    }
    element.appendChild(document.createCDATASection(condition.mid(start)));
    return element;
}

// The children of a Feature element, in their written order.
QList<QDomElement> entryElements(QDomDocument& document, const ZebSoftwarePollingItemInfo& info)
{
    return {textElement(document, kPollingTime, QString::number(info.pollTime)),
            textElement(document, kEnable, info.enabled ? QStringLiteral("True") : QStringLiteral("False")),
            conditionElement(document, info.condition)};
}

void setText(QDomElement& element, const QString& text)
{
    while (!element.firstChild().isNull())
        element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

// No feature is named with control characters, and the DOM does not write
// them back as it read them.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// One Feature element as an entry; false for an element without a usable name.
bool readEntry(QDomElement feature, ZebSoftwarePollingItemInfo& info)
{
    info = ZebSoftwarePollingItemInfo();
    info.name = feature.attribute(kName);
    if (info.name.isEmpty() || hasControlCharacter(info.name))
        return false;

    QDomElement pollingTime = feature.firstChildElement(kPollingTime);
    if (!pollingTime.isNull()) {
        bool ok = false;
        const int value = pollingTime.text().trimmed().toInt(&ok, 10);
        if (ok)
            info.pollTime = boundedPollTime(value);
        // The file then tells the interval the entry really polls at.
        if (!ok || value != info.pollTime)
            setText(pollingTime, QString::number(info.pollTime));
    }

    const QDomElement enable = feature.firstChildElement(kEnable);
    if (!enable.isNull()) {
        const QString text = enable.text().trimmed();
        info.enabled = !(text.isEmpty() || text == QLatin1String("0")
                         || text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }

    const QDomElement condition = feature.firstChildElement(kCondition);
    if (!condition.isNull())
        info.condition = condition.text();
    return true;
}

QDomProcessingInstruction declaration(QDomDocument& document)
{
    return document.createProcessingInstruction(QStringLiteral("xml"),
                                                QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
}

ZebSoftwarePollingItemInfo entryOf(const QTimer* timer)
{
    return timer->property(kDataProperty).value<ZebSoftwarePollingItemInfo>();
}

} // namespace

ZebSoftwarePollingManager::ZebSoftwarePollingManager(QObject* parent)
    : QObject(parent)
{
    m_document.appendChild(declaration(m_document));
    QDomElement root = m_document.createElement(kRoot);
    root.setAttribute(QStringLiteral("xmlns:xsd"), QStringLiteral("http://www.w3.org/2001/XMLSchema"));
    root.setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root.appendChild(m_document.createElement(kFeatureList));
    m_document.appendChild(root);
}

ZebSoftwarePollingManager::~ZebSoftwarePollingManager() = default;

void ZebSoftwarePollingManager::armTimer(QTimer* timer, ZebSoftwarePollingItemInfo info)
{
    if (!timer)
        return;
    info.pollTime = boundedPollTime(info.pollTime);
    if (info.enabled && m_enabled)
        timer->start(info.pollTime);
    else if (timer->isActive())
        timer->stop();
    timer->setProperty(kDataProperty, QVariant::fromValue(info));
}

QTimer* ZebSoftwarePollingManager::findTimer(const QString& name, bool bRemove)
{
    for (int i = 0; i < m_timers.size(); ++i) {
        QTimer* timer = m_timers.at(i);
        if (sameName(entryOf(timer).name, name)) {
            if (bRemove)
                m_timers.removeAt(i);
            return timer;
        }
    }
    return nullptr;
}

QList<ZebSoftwarePollingItemInfo> ZebSoftwarePollingManager::GetItems() const
{
    QList<ZebSoftwarePollingItemInfo> items;
    for (const QTimer* timer : m_timers)
        items.append(entryOf(timer));
    return items;
}

void ZebSoftwarePollingManager::_appendTimer(const ZebSoftwarePollingItemInfo& info)
{
    auto* timer = new QTimer(this);
    armTimer(timer, info);
    connect(timer, &QTimer::timeout, this, &ZebSoftwarePollingManager::onPollTimeout);
    m_timers.append(timer);
}

void ZebSoftwarePollingManager::_dropTimer(QTimer* timer)
{
    timer->stop();
    disconnect(timer, nullptr, this, nullptr);
    // A timer whose time-out is being handled is still on the call stack.
    if (timer == m_firingTimer)
        timer->deleteLater();
    else
        delete timer;
}

QDomElement ZebSoftwarePollingManager::_featureList() const
{
    return m_document.elementsByTagName(kFeatureList).at(0).toElement();
}

void ZebSoftwarePollingManager::Add(ZebSoftwarePollingItemInfo info, bool bUpdateXml)
{
    if (findTimer(info.name))
        return;
    info.pollTime = boundedPollTime(info.pollTime);
    _appendTimer(info);
    if (!bUpdateXml)
        return;
    QDomElement feature = m_document.createElement(kFeature);
    feature.setAttribute(kName, info.name);
    for (const QDomElement& child : entryElements(m_document, info))
        feature.appendChild(child);
    _featureList().appendChild(feature);
}

void ZebSoftwarePollingManager::Add(ZebSoftwarePollingItemInfo info)
{
    Add(info, true);
}

void ZebSoftwarePollingManager::Remove(QString name, bool bUpdateXml)
{
    if (QTimer* timer = findTimer(name, true))
        _dropTimer(timer);
    if (!bUpdateXml)
        return;
    QDomElement list = _featureList();
    QDomElement feature = list.firstChildElement(kFeature);
    while (!feature.isNull()) {
        const QDomElement next = feature.nextSiblingElement(kFeature);
        if (sameName(feature.attribute(kName), name))
            list.removeChild(feature);
        feature = next;
    }
}

void ZebSoftwarePollingManager::Remove(QString name)
{
    Remove(name, true);
}

void ZebSoftwarePollingManager::Update(ZebSoftwarePollingItemInfo info, bool bUpdateXml)
{
    info.pollTime = boundedPollTime(info.pollTime);
    if (QTimer* timer = findTimer(info.name))
        armTimer(timer, info);
    if (!bUpdateXml)
        return;
    for (QDomElement feature = _featureList().firstChildElement(kFeature); !feature.isNull();
         feature = feature.nextSiblingElement(kFeature)) {
        if (!sameName(feature.attribute(kName), info.name))
            continue;
        for (const QDomElement& child : entryElements(m_document, info)) {
            const QDomElement old = feature.firstChildElement(child.tagName());
            if (old.isNull())
                feature.appendChild(child);
            else
                feature.replaceChild(child, old);
        }
        return;
    }
}

void ZebSoftwarePollingManager::Update(ZebSoftwarePollingItemInfo info)
{
    Update(info, true);
}

void ZebSoftwarePollingManager::Clear()
{
    const QList<QTimer*> timers = m_timers;
    m_timers.clear();
    for (QTimer* timer : timers)
        _dropTimer(timer);
}

void ZebSoftwarePollingManager::SetEnable(bool bEnable)
{
    for (QTimer* timer : qAsConst(m_timers)) {
        if (!bEnable) {
            timer->stop();
            continue;
        }
        const ZebSoftwarePollingItemInfo info = entryOf(timer);
        if (info.enabled)
            timer->start(boundedPollTime(info.pollTime));
    }
    m_enabled = bEnable;
}

void ZebSoftwarePollingManager::onPollTimeout()
{
    auto* timer = qobject_cast<QTimer*>(sender());
    if (!timer)
        return;
    const ZebSoftwarePollingItemInfo info = entryOf(timer);
    QTimer* const outer = m_firingTimer;
    m_firingTimer = timer;
    emit requestInvalidate(info.name, info.condition);
    m_firingTimer = outer;
}

bool ZebSoftwarePollingManager::parseSettings(const QByteArray& content, QDomDocument& document,
                                              QList<ZebSoftwarePollingItemInfo>& items)
{
    QDomDocument parsed;
    if (!parsed.setContent(content, false))
        return false;
    // The reader lets through characters that XML forbids (NUL, most control
    // characters); the DOM would not write such a file back as it was read,
    // so it is refused as malformed.
    const QString text = parsed.toString(4);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xfffe || u == 0xffff)
            return false;
    }
    if (parsed.documentElement().tagName() != kRoot)
        return false;
    const QDomNodeList lists = parsed.elementsByTagName(kFeatureList);
    if (lists.count() != 1)
        return false;

    QList<ZebSoftwarePollingItemInfo> read;
    for (QDomElement feature = lists.at(0).firstChildElement(kFeature); !feature.isNull();
         feature = feature.nextSiblingElement(kFeature)) {
        ZebSoftwarePollingItemInfo info;
        if (readEntry(feature, info))
            read.append(info);
    }
    // The file is always written as UTF-8 under the declaration of the
    // format, whatever declaration (or none) the read file had.
    if (parsed.firstChild().isProcessingInstruction() && parsed.firstChild().nodeName() == QLatin1String("xml"))
        parsed.removeChild(parsed.firstChild());
    parsed.insertBefore(declaration(parsed), parsed.firstChild());
    document = parsed;
    items += read;
    return true;
}

bool ZebSoftwarePollingManager::load(const QString& fileName, bool bClear)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QDomDocument document;
    QList<ZebSoftwarePollingItemInfo> items;
    if (!parseSettings(file.readAll(), document, items))
        return false;

    m_document = document;
    if (bClear)
        Clear();
    for (const ZebSoftwarePollingItemInfo& info : qAsConst(items)) {
        if (!findTimer(info.name))
            _appendTimer(info);
    }
    return true;
}

bool ZebSoftwarePollingManager::save(const QString& fileName) const
{
    return ZebUtil::saveDomToFile(m_document, fileName);
}
