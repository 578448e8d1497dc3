#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

// One guide channel as the import window's channel table shows it.
struct GuideChannelRow
{
    QString id;
    QStringList displayNames;
    int programmes = 0;
    QString canal;         // the registered channel it maps to; empty for none
    bool proposed = false; // canal is a match by name nobody confirmed yet
};

// The guide's channels and the registered channel each maps to. A guide may list hundreds of thousands of
// channels, so the table is a model a view draws a screenful of at a time; only the mapping column is
// editable, and what the user picks there is told through canalChosen. Guide texts are shown cut short
// (see shownText): a name of megabytes would otherwise be measured and shaped whole on every paint.
class GuideChannelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColumnGuideId, ColumnGuideNames, ColumnProgrammes, ColumnCanal, ColumnCount };
    // The characters of a guide text a cell shows, and the more its tooltip shows.
    static constexpr qsizetype kShownChars = 120;
    static constexpr qsizetype kTooltipChars = 1000;

    explicit GuideChannelModel(QObject* parent = nullptr);

    void setRows(QList<GuideChannelRow> rows);
    const GuideChannelRow& row(int row) const { return m_rows[row]; }
    // The proposals of these ids become the user's choice (they were stored).
    void confirm(const QSet<QString>& ids);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sets the canal of a row (Qt::EditRole on ColumnCanal); a value equal to the one shown changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // text cut to at most limit characters, "…" standing for the rest; a surrogate pair is never split.
    static QString shownText(const QString& text, qsizetype limit);
    // The names joined by ", ", built only as far as limit characters.
    static QString shownNames(const QStringList& names, qsizetype limit);

signals:
    void canalChosen(const QString& id, const QString& canal);

private:
    QList<GuideChannelRow> m_rows;
};

// The editor of the mapping column: a combo box of no channel and the registered channels, made only while
// a cell is being edited, so the table holds one editor at most whatever the number of rows. A pick from
// the list is written at once.
class GuideChannelDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit GuideChannelDelegate(QObject* parent = nullptr);

    void setCanais(const QStringList& canais) { m_canais = canais; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_canais;
};
