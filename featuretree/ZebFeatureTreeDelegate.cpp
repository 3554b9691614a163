/*
 * Provides the in-place editors of the feature tree, chosen by feature type. createEditor builds
 * and connects the widget, setEditorData fills it with its signals blocked, and later change
 * signals reach the slots at the end, which emit commitData for the sending editor. The view
 * answers by calling setModelData, which drops unchanged values for most kinds, rounds integers to
 * their increment and writes to the model. What has to be remembered between these calls is kept
 * as dynamic properties on the editor itself.
 */
#include "ZebFeatureTreeDelegate.h"

#include "ZebClampingSpinBox.h"
#include "ZebDoubleSliderBox.h"
#include "ZebFeatureTreeModel.h"
#include "ZebHexIntLineEdit.h"
#include "ZebInt64Validator.h"
#include "ZebSliderBox.h"

#include <QComboBox>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <climits>
#include <cmath>

namespace {

// Editor value as filled from the model: leaving it unchanged writes nothing.
const char* const kFilledValue = "FilledValue";

// The length is bounded by the field size, so a field filled to its last byte without a terminator
// is read correctly.
QString text(const char* field, size_t size)
{
    return QString::fromUtf8(field, int(qstrnlen(field, size)));
}

// Falls back to a default-constructed record when the role holds nothing convertible, so callers
// need no check of their own.
ZebFeatureData featureDataOf(const QModelIndex& index)
{
    const QVariant variant = index.data(ZebFeatureTreeModel::FeatureDataRole);
    if (variant.userType() == qMetaTypeId<ZebFeatureData>())
        return variant.value<ZebFeatureData>();
    QVariant converted = variant;
    if (converted.convert(qMetaTypeId<ZebFeatureData>()))
        return converted.value<ZebFeatureData>();
    return ZebFeatureData();
}

// Tells whether int-based widgets can hold the whole range; 0 to 4294967295 does not fit.
bool fitsInt(const ZebFeatureData& data)
{
    return data.info.intMin >= INT_MIN && data.info.intMax <= INT_MAX;
}

// Digits after the point that x needs, 0 to 6.
int decimalsOf(double x)
{
    x = std::fabs(x);
    // Tries d = 0, 1, 2 and so on until the scaled number is whole: 0.25 gives 0.25, 2.5, then 25,
    // so 2. The tolerance absorbs binary rounding, so 0.1f, slightly above 0.1, still needs just
    // one digit.
    for (int d = 0; d < 6; ++d) {
        const double scaled = x * std::pow(10.0, d);
        if (std::fabs(scaled - std::round(scaled)) <= 1e-6 * qMax(1.0, scaled))
            return d;
    }
    return 6;
}

} // namespace

ZebFeatureTreeDelegate::ZebFeatureTreeDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

// A declared increment wins. Otherwise the upper limit is tested before the unit, so a feature in
// "us" with a maximum of 8 gets 0.01 and not 1.
double ZebFeatureTreeDelegate::floatStep(const ZebFeatureData& data)
{
    const double increment = data.info.floatIncrement;
    if (increment != 0.0)
        return increment;
    if (data.info.floatMax <= 10.0)
        return double(0.01f);
    if (text(data.info.unit, sizeof data.info.unit).compare(QLatin1String("us"), Qt::CaseInsensitive) == 0)
        return 1.0;
    return double(0.1f);
}

// Takes the largest number of decimals asked for by the step, the increment and the precision, so
// that the editor neither hides a step nor cuts off digits, and limits it to 6.
int ZebFeatureTreeDelegate::floatDecimals(const ZebFeatureData& data, double step)
{
    int decimals = step > 0.0 ? decimalsOf(step) : 0;
    if (data.info.floatIncrement > 0.0)
        decimals = qMax(decimals, decimalsOf(data.info.floatIncrement));
    const int precision = data.info.precision;
    if (precision > 0) {
        int needed = precision;
        if (data.info.notation != 1) {
            // Significant digits: the decimals they reach at the value's magnitude.
            double magnitude = std::fabs(data.value.toDouble());
            // Zero has no logarithm, so the larger of the two limits stands in for the magnitude,
            // and 1 if that is unusable too.
            if (magnitude == 0.0 || !std::isfinite(magnitude))
                magnitude = qMax(std::fabs(data.info.floatMin), std::fabs(data.info.floatMax));
            if (magnitude == 0.0 || !std::isfinite(magnitude))
                magnitude = 1.0;
            // Precision 5 at 123.4 has floor(log10) = 2 and needs 5 - 1 - 2 = 2 decimals. Large
            // values can make this negative (precision 3 at 50000 gives -2), which the qMax below
            // ignores.
            needed = precision - 1 - int(std::floor(std::log10(magnitude)));
        }
        decimals = qMax(decimals, needed);
    }
    return qBound(0, decimals, 6);
}

// Rounds to the nearest point of the grid that starts at the minimum, halves going up. With
// minimum 10 and increment 4, 15 becomes 10 + 4 * (7 / 4) = 14 and 16 becomes 10 + 4 * (8 / 4) =
// 18. An increment of 0 or less means no grid.
qint64 ZebFeatureTreeDelegate::snapToIncrement(qint64 value, qint64 minimum, qint64 increment)
{
    if (increment <= 0)
        return value;
    // The difference of two 64-bit numbers can need 65 bits, so the arithmetic runs in 128 bits
    // and the result is limited to the 64-bit range before the cast.
    const __int128 inc = increment;
    const __int128 snapped = minimum + inc * ((inc / 2 + value - minimum) / inc);
    if (snapped > __int128(LLONG_MAX))
        return LLONG_MAX;
    if (snapped < __int128(LLONG_MIN))
        return LLONG_MIN;
    return qint64(snapped);
}

// Compares whole names in any letter case; a longer name that merely contains one of these does
// not match.
bool ZebFeatureTreeDelegate::isExposureFeature(const QString& name)
{
    for (const char* exposure : {"ExposureTime", "ExposureTimeMin", "ExposureTimeMax"}) {
        if (name.compare(QLatin1String(exposure), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool ZebFeatureTreeDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The base class would take Enter as the end of editing, commit and close the editor. For a
    // command button the key has to click instead, so it is consumed here.
    if (object->property("Hint").toString() == QLatin1String("Button") && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(object))
                button->animateClick(100);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void ZebFeatureTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

bool ZebFeatureTreeDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                         const QStyleOptionViewItem& option, const QModelIndex& index)
{
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QSize ZebFeatureTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Fixes the row height at 18 pixels whatever the font or content; the width still comes from
    // the base class.
    size.setHeight(18);
    return size;
}

// Returns null for a type not handled below, in which case the view opens no editor. Each editor
// gets the view's parent widget and its connections here; its value comes later from
// setEditorData.
QWidget* ZebFeatureTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                              const QModelIndex& index) const
{
    const ZebFeatureData data = featureDataOf(index);
    const ZK_FEATURE_INFO& info = data.info;
    const QString unit = text(info.unit, sizeof info.unit);
    QWidget* editor = nullptr;

    switch (info.type) {
    case ZK_FEATURE_INTEGER:
        if (info.representation == 5) {
            // One octet from 0 to 255: up to 199 with optional leading digits, 200 to 249, or 250
            // to 255.
            const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
            const QString pattern = QStringLiteral("^") + octet + QStringLiteral("\\.") + octet
                + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet + QStringLiteral("$");
            auto* edit = new QLineEdit(parent);
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            edit->setReadOnly(false);
            edit->setClearButtonEnabled(true);
            editor = edit;
        } else if (info.representation == 4) {
            auto* edit = new ZebHexIntLineEdit(parent);
            edit->setReadOnly(false);
            edit->setClearButtonEnabled(true);
            editor = edit;
        } else if (!fitsInt(data)) {
            // A spin box holds 32 bits only: the full range is typed in decimal.
            auto* edit = new QLineEdit(parent);
            // The validator is a child of the edit, and the edit is also the context of the
            // connection below, so the captured pointers are valid whenever the lambda runs.
            auto* validator = new ZebInt64Validator(info.intMin, info.intMax, edit);
            edit->setValidator(validator);
            // A clamped entry shows the range below the editor, as the spin boxes do.
            connect(edit, &QLineEdit::editingFinished, edit, [edit, validator] {
                if (validator->takeOutOfRange())
                    zebShowRangeBalloon(edit, validator->minimum(), validator->maximum());
            });
            edit->setReadOnly(false);
            edit->setClearButtonEnabled(true);
            editor = edit;
        } else {
            auto* box = new ZebSliderBox(parent, false);
            // Without keyboard tracking a typed number is reported when the entry is complete;
            // otherwise typing 120 could write 1 and 12 to the feature on the way.
            box->setKeyboardTracking(false);
            box->setSingleStep(int(info.intIncrement));
            box->setSuffix(unit);
            box->setRange(int(info.intMin), int(info.intMax));
            connect(box, &ZebSliderBox::valueChanged, this, &ZebFeatureTreeDelegate::commitOnly);
            connect(box, &ZebSliderBox::focusOut, this, &ZebFeatureTreeDelegate::commitAndCloseEditor);
            editor = box;
        }
        break;
    case ZK_FEATURE_COMMAND: {
        auto* button = new QPushButton(text(info.displayName, sizeof info.displayName), parent);
        button->setDefault(true);
        // Marks the button for eventFilter, which treats Enter differently for it.
        button->setProperty("Hint", QStringLiteral("Button"));
        connect(button, &QPushButton::clicked, this, &ZebFeatureTreeDelegate::onButtonClicked);
        editor = button;
        break;
    }
    case ZK_FEATURE_FLOAT: {
        const double step = floatStep(data);
        auto* box = new ZebDoubleSliderBox(parent, false);
        box->setKeyboardTracking(false);
        // Decimals and step precede the range: the spin box rounds its limits to the decimals, and
        // the step sets the scale by which setRange converts the limits for the slider.
        box->setDecimals(floatDecimals(data, step));
        box->setSingleStep(step);
        // Exposure features ask for a logarithmic slider with positions 0 to 99, which keeps short
        // times adjustable in a wide range. Limits of 0 and 0 give the others a linear slider.
        const int positions = isExposureFeature(text(info.name, sizeof info.name)) ? 99 : 0;
        box->setRange(info.floatMin, info.floatMax, 0, positions);
        box->setSuffix(unit);
        connect(box, &ZebDoubleSliderBox::valueChanged, this, &ZebFeatureTreeDelegate::onDoubleSpinValueChanged);
        connect(box, &ZebDoubleSliderBox::focusOut, this, &ZebFeatureTreeDelegate::commitAndCloseEditor);
        editor = box;
        break;
    }
    case ZK_FEATURE_STRING: {
        auto* edit = new QLineEdit(parent);
        edit->setMaxLength(info.maxLength);
        edit->setReadOnly(false);
        edit->setClearButtonEnabled(true);
        editor = edit;
        break;
    }
    case ZK_FEATURE_ENUMERATION: {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        combo->setEditable(false);
        combo->addItems(data.entries);
        combo->setProperty("SelectedIndex", int(info.enumIndex));
        // Connected before the list is filled with its current value; setEditorData blocks the
        // signals, so only later selections commit.
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &ZebFeatureTreeDelegate::commitOnly);
        editor = combo;
        break;
    }
    default:
        break;
    }
    if (editor)
        editor->setFocusPolicy(Qt::StrongFocus);
    return editor;
}

void ZebFeatureTreeDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const ZebFeatureData data = featureDataOf(index);
    // Filling is not an edit: nothing the editor emits now may commit.
    const bool blocked = editor->blockSignals(true);
    switch (data.info.type) {
    case ZK_FEATURE_INTEGER:
        if (auto* box = qobject_cast<ZebSliderBox*>(editor)) {
            // Limits the 64-bit value before the cast, which would otherwise wrap to an unrelated
            // number.
            box->setValue(int(qBound<qint64>(INT_MIN, data.value.toLongLong(), INT_MAX)));
            // Remembers the value as the box reports it, not as the model gave it. If the box
            // clamps or rounds it, comparing with the model's value would look like an edit.
            box->setProperty(kFilledValue, box->value());
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            // Address and hex editors take the display text, which already has their notation; the
            // wide-range editor needs plain decimal digits for its validator.
            if (data.info.representation == 5 || data.info.representation == 4)
                edit->setText(index.data(Qt::DisplayRole).toString());
            else
                edit->setText(QString::number(data.value.toLongLong()));
            edit->setProperty(kFilledValue, edit->text());
        }
        break;
    case ZK_FEATURE_COMMAND:
        // Cleared at each fill, so a commit without a click in between passes false.
        editor->setProperty("Clicked", false);
        break;
    case ZK_FEATURE_FLOAT:
        if (auto* box = qobject_cast<ZebDoubleSliderBox*>(editor)) {
            box->setValue(data.value.toDouble());
            box->setProperty(kFilledValue, box->value());
        }
        break;
    case ZK_FEATURE_STRING:
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(Qt::DisplayRole).toString());
        break;
    case ZK_FEATURE_ENUMERATION:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            combo->setCurrentIndex(data.value.toInt());
            combo->setProperty("SelectedIndex", combo->currentIndex());
        }
        break;
    default:
        QStyledItemDelegate::setEditorData(editor, index);
        break;
    }
    // Restores the earlier state instead of simply unblocking, so a caller's own block stays in
    // force.
    editor->blockSignals(blocked);
}

// Runs for each commit, including the one made when an editor merely loses focus. The early
// returns for unchanged or unreadable entries skip the setData at the end and leave the feature
// untouched.
void ZebFeatureTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                          const QModelIndex& index) const
{
    const ZebFeatureData data = featureDataOf(index);
    const ZK_FEATURE_INFO& info = data.info;
    QVariant value;
    switch (info.type) {
    case ZK_FEATURE_INTEGER:
        if (auto* box = qobject_cast<ZebSliderBox*>(editor)) {
            if (box->property(kFilledValue) == QVariant(box->value()))
                return;
            // The slider box can yield any integer in the range, so it is moved to the increment
            // grid before the write.
            value = snapToIncrement(box->value(), info.intMin, info.intIncrement);
        } else if (auto* hex = qobject_cast<ZebHexIntLineEdit*>(editor)) {
            bool ok = false;
            // The editor itself tells which notation its text is in.
            const qint64 number = hex->text().toLongLong(&ok, hex->isHex() ? 16 : 10);
            if (!ok)
                return;
            value = number;
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (info.representation == 5) {
                const QHostAddress address(edit->text());
                bool ok = false;
                const quint32 number = address.toIPv4Address(&ok);
                if (!ok)
                    return;
                // The first octet is the highest byte of the number, so from 128 upward it exceeds
                // a signed 32-bit integer; qint64 keeps it positive.
                value = qint64(number);
            } else {
                if (edit->property(kFilledValue) == QVariant(edit->text()))
                    return;
                bool ok = false;
                const qint64 number = edit->text().trimmed().toLongLong(&ok, 10);
                if (!ok)
                    return;
                value = snapToIncrement(number, info.intMin, info.intIncrement);
            }
        }
        break;
    case ZK_FEATURE_COMMAND:
        // True after onButtonClicked has run, false if the editor was only filled.
        value = editor->property("Clicked");
        break;
    case ZK_FEATURE_FLOAT:
        if (auto* box = qobject_cast<ZebDoubleSliderBox*>(editor)) {
            // Both sides come from the same box, so an untouched value compares equal exactly,
            // without a tolerance.
            if (box->property(kFilledValue) == QVariant(box->value()))
                return;
            value = box->value();
        }
        break;
    case ZK_FEATURE_STRING:
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            value = edit->text();
        break;
    case ZK_FEATURE_ENUMERATION:
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            if (combo->currentIndex() == combo->property("SelectedIndex").toInt())
                return;
            // Moves the reference to the new index, so the commit that follows when the editor
            // closes does not write the same choice again.
            combo->setProperty("SelectedIndex", combo->currentIndex());
            value = combo->currentIndex();
        }
        break;
    default:
        break;
    }
    model->setData(index, value, Qt::EditRole);
}

void ZebFeatureTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                  const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
}

// sender() is the editor because the slots are connected to the editors' own signals. It is null
// when no signal is being delivered, so these slots cannot serve as ordinary functions.
void ZebFeatureTreeDelegate::commitOnly()
{
    emit commitData(qobject_cast<QWidget*>(sender()));
}

void ZebFeatureTreeDelegate::commitAndCloseEditor()
{
    auto* editor = qobject_cast<QWidget*>(sender());
    // The commit has to come first, since closing lets the view dispose of the editor whose value
    // is still needed. NoHint keeps the view from opening an editor on a neighbouring item.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ZebFeatureTreeDelegate::onButtonClicked()
{
    auto* editor = qobject_cast<QWidget*>(sender());
    // Set before the commit, because setModelData reads the property while commitData is being
    // handled.
    if (editor)
        editor->setProperty("Clicked", true);
    emit commitData(editor);
}

void ZebFeatureTreeDelegate::onSpinValueChanged(int /*value*/)
{
    commitOnly();
}

// Drops the signal's argument, since setModelData reads the value from the box. The nested call
// still sees the same sender().
void ZebFeatureTreeDelegate::onDoubleSpinValueChanged(double /*value*/)
{
    commitOnly();
}
