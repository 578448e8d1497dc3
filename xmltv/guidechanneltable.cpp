/*
 * Feeds a table view from a list of rows and lets the user change the last column through a combo
 * box. A pick travels from the combo through commitData to setModelData and on to the model's
 * setData, which updates the row, has it repainted and emits canalChosen. The proposed flag, drawn
 * in italics, is cleared by such a change or by confirm.
 */
#include "guidechanneltable.h"

#include <QComboBox>
#include <QFont>

namespace {

const QChar kEllipsis(0x2026);

} // namespace

GuideChannelModel::GuideChannelModel(QObject* parent) : QAbstractTableModel(parent) {}

void GuideChannelModel::setRows(QList<GuideChannelRow> rows)
{
    // The rows must be swapped between these two calls, which make attached views drop their old
    // indexes and read the row count again.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void GuideChannelModel::confirm(const QSet<QString>& ids)
{
    bool changed = false;
    for (GuideChannelRow& row : m_rows) {
        if (row.proposed && ids.contains(row.id)) {
            row.proposed = false;
            changed = true;
        }
    }
    // One signal spans the whole column, however many rows changed, rather than one for each; none
    // is sent when no proposal was cleared.
    if (changed && !m_rows.isEmpty())
        emit dataChanged(index(0, ColumnCanal), index(int(m_rows.size()) - 1, ColumnCanal));
}

int GuideChannelModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GuideChannelModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString GuideChannelModel::shownText(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    // The ellipsis takes one of the places: at a limit of 120, a text of 121 characters becomes
    // its first 119 and the ellipsis, or its first 118 when the 119th opens a surrogate pair.
    qsizetype cut = limit - 1;
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + kEllipsis;
}

QString GuideChannelModel::shownNames(const QStringList& names, qsizetype limit)
{
    // With a limit of 120, names of 100 and 50 characters give 100, then 102 with the separator,
    // then 19 more: 121, which ends the loop and gets cut. The separator alone can take the text
    // to 122, so qMin keeps the count left to take from going below zero.
    QString shown;
    for (const QString& name : names) {
        if (!shown.isEmpty())
            shown += QStringLiteral(", ");
        // One character past the limit is enough for shownText to know the text goes on.
        shown += QStringView(name).left(limit + 1 - qMin(shown.size(), limit + 1));
        if (shown.size() > limit)
            break;
    }
    return shownText(shown, limit);
}

QVariant GuideChannelModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const GuideChannelRow& row = m_rows[index.row()];
    const bool tooltip = role == Qt::ToolTipRole;
    const qsizetype limit = tooltip ? kTooltipChars : kShownChars;
    if (role == Qt::DisplayRole || role == Qt::EditRole || tooltip) {
        switch (index.column()) {
        case ColumnGuideId:
            return shownText(row.id, limit);
        case ColumnGuideNames:
            return shownNames(row.displayNames, limit);
        case ColumnProgrammes:
            return tooltip ? QVariant() : QVariant(QString::number(row.programmes));
        case ColumnCanal:
            if (tooltip)
                return row.proposed ? QStringLiteral("Proposto pelo nome no guia; fica guardado quando os "
                                                     "horários forem inseridos na grade")
                                    : QVariant();
            // The editor gets the full name, since it looks for it among its entries and writes it
            // back; a shortened one would match no channel.
            return role == Qt::EditRole ? row.canal : shownText(row.canal, limit);
        default:
            return {};
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == ColumnProgrammes)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::FontRole && index.column() == ColumnCanal && row.proposed) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return {};
}

QVariant GuideChannelModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColumnGuideId:
        return QStringLiteral("Canal do guia");
    case ColumnGuideNames:
        return QStringLiteral("Nomes no guia");
    case ColumnProgrammes:
        return QStringLiteral("Programas");
    case ColumnCanal:
        return QStringLiteral("Canal cadastrado");
    default:
        return {};
    }
}

Qt::ItemFlags GuideChannelModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without this flag a view opens no editor on the cell.
    if (index.isValid() && index.column() == ColumnCanal)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool GuideChannelModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != ColumnCanal ||
        index.row() >= m_rows.size())
        return false;
    GuideChannelRow& row = m_rows[index.row()];
    const QString canal = value.toString();
    // Writing back the same value leaves a proposal proposed and emits nothing, so closing an
    // editor without a change has no effect.
    if (canal == row.canal)
        return false;
    row.canal = canal;
    // Cleared before dataChanged, so that the repaint it causes already finds the plain font.
    row.proposed = false;
    emit dataChanged(index, index);
    emit canalChosen(row.id, canal);
    return true;
}

GuideChannelDelegate::GuideChannelDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QWidget* GuideChannelDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    if (index.column() != GuideChannelModel::ColumnCanal)
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    // The empty first entry stands for no channel; picking it clears the mapping.
    combo->addItem(QString());
    combo->addItems(m_canais);
    const QString id = index.siblingAtColumn(GuideChannelModel::ColumnGuideId).data().toString();
    combo->setAccessibleName(QStringLiteral("Canal cadastrado para %1").arg(id));
    combo->setAccessibleDescription(QStringLiteral("Canal cadastrado que corresponde a este canal do guia"));
    // A pick from the list (or with the arrow keys) is the user's choice: written at once, as a combo box
    // of its own would, and the cell is left for the next.
    auto* self = const_cast<GuideChannelDelegate*>(this);
    // activated fires on user action only, so setCurrentIndex in setEditorData commits nothing.
    connect(combo, &QComboBox::activated, self, [self, combo] {
        // The value must be committed before the editor is closed, as closing it gives the combo
        // up.
        emit self->commitData(combo);
        emit self->closeEditor(combo);
    });
    return combo;
}

void GuideChannelDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Editors of other columns come from the base class and are left to it.
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    // A stored channel that is no longer registered is still offered, so that leaving the editor without a
    // pick keeps it.
    const QString canal = index.data(Qt::EditRole).toString();
    // An empty canal finds the empty first entry, so only an unlisted name is added.
    int entry = combo->findText(canal, Qt::MatchExactly);
    if (entry < 0) {
        combo->addItem(canal);
        entry = combo->count() - 1;
    }
    combo->setCurrentIndex(entry);
}

void GuideChannelDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    model->setData(index, combo->currentText(), Qt::EditRole);
}
