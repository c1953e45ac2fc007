/*
 * Presents the analysis's grouped records as an editable table, and can save that table as a
 * comma-separated file. The constructor builds a map from each table row to a record index, with
 * -1 for each break row. Cells are made from the record only when they are asked for. User edits
 * are kept in a sparse map, and they take precedence over the record's text. Internally, row 0 is
 * the title row, so model row r is cell row r + 1. WriteCsv walks the same cell rows that cell()
 * serves. SaveCsv wraps WriteCsv in a QSaveFile, so the target file is only replaced when the
 * whole write succeeds.
 */
#include "analysis/model/VL_gridmodel.h"

#include <QSaveFile>

#include "analysis/model/VL_ana.h"
#include "analysis/model/VL_write.h"

namespace {

// How many rows are written between two reports of progress.
constexpr int ProgressRows = 64 * 1024;

} // namespace

TVLGridModel::TVLGridModel(const TVLAnalyse& analysis, bool extended, QString separator, QObject* parent)
    : QAbstractTableModel(parent), m_analysis(analysis), m_columns(OutputColumns(extended)),
      m_separator(std::move(separator))
{
    const int n = analysis.GroupedRecordCount();
    m_rows.reserve(std::size_t(n));
    // Breaks are placed the same way WriteOutput places them, by asking the walk once per record
    // in ascending order. The grid and the files therefore agree: if breaks fall before records 0
    // and 3 of 5, m_rows becomes -1,0,1,2,-1,3,4.
    const bool breaks = analysis.BreakMode() > 0;
    TBreakWalk walk(analysis);
    for (int i = 0; i < n; ++i) {
        if (breaks && walk.BreakBefore(i))
            m_rows.push_back(-1);
        m_rows.push_back(i);
    }
}

int TVLGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TVLGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

bool TVLGridModel::isSeparatorRow(int row) const
{
    // The row is a cell row, where row 0 holds the titles, so it is shifted by one to index
    // m_rows.
    return row >= 1 && row <= int(m_rows.size()) && m_rows[std::size_t(row - 1)] < 0;
}

QString TVLGridModel::cell(int row, int column) const
{
    // The upper bound is inclusive because the title row adds one row to the m_rows.size() record
    // and break rows.
    if (column < 0 || column >= int(m_columns.size()) || row < 0 || row > int(m_rows.size()))
        return QString();
    // setData only stores keys for rows of 1 or more, so the title row is never found among the
    // edits.
    if (const auto edited = m_edits.find(key(row, column)); edited != m_edits.end())
        return edited->second;
    if (row == 0)
        return QString::fromLatin1(m_columns[std::size_t(column)].title);
    const qint32 record = m_rows[std::size_t(row - 1)];
    if (record < 0)
        return m_separator;
    return FieldText(m_analysis.GetGroupedRecords()[std::size_t(record)], m_columns[std::size_t(column)],
                     false);
}

QVariant TVLGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Model rows start below the title row, so they are shifted to cell rows.
    return cell(index.row() + 1, index.column());
}

bool TVLGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The key packs the row into the high 32 bits and the column into the low 32 bits; row 3,
    // column 2 gives 0x0000000300000002.
    m_edits[key(index.row() + 1, index.column())] = value.toString();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TVLGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QVariant TVLGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cell(0, section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool TVLGridModel::WriteCsv(QIODevice& device, vl::Progress& progress) const
{
    TOutputText out(device);
    const int columns = int(m_columns.size());
    const TVLGroupedRecords& records = m_analysis.GetGroupedRecords();
    const int rows = int(m_rows.size());
    // The loop runs from 0 to rows inclusive: the title row plus every record and break row.
    // Progress is reported at row 0 and then every 65536 rows.
    for (int row = 0; row <= rows; ++row) {
        if (row % ProgressRows == 0)
            progress.advance(row, rows);
        // The title row gets -1, just like a break row, so it takes the cell() path below.
        const qint32 record = row == 0 ? -1 : m_rows[std::size_t(row - 1)];
        for (int column = 0; column < columns; ++column) {
            // A record's cell that was not edited goes straight from the record, without making its
            // text first: a grid of a million rows is saved in about the time it was gathered.
            if (record >= 0 && (m_edits.empty() || !m_edits.contains(key(row, column)))) {
                // The fast path produces the same bytes as WriteQuotedField: an opening quote, the
                // text with CR/LF made blank and '"' doubled, then a closing quote.
                out.ascii("\"", 1);
                WriteFieldText(out, records[std::size_t(record)], m_columns[std::size_t(column)],
                               TOutputEscape::Line, false, u'"');
                out.ascii("\"", 1);
                if (column + 1 < columns)
                    out.ascii(",", 1);
                else
                    out.lineEnd();
            } else if (column + 1 < columns) {
                WriteQuotedField(out, cell(row, column), u"\"", u",");
            } else {
                WriteQuotedFieldEol(out, cell(row, column), u"\"", true);
            }
        }
        // Failure is checked once per row, so a failing device stops the loop early rather than
        // being fed the remaining rows.
        if (out.failed())
            return false;
    }
    // finish() flushes the last partly filled buffer; its result covers every write made before
    // it.
    const bool written = out.finish();
    progress.advance(rows, rows);
    return written;
}

bool TVLGridModel::SaveCsv(const QString& path, vl::Progress& progress) const
{
    // Not committed, the file is dropped when `file` goes, also when the writing is stopped.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!WriteCsv(file, progress)) {
        file.cancelWriting();
        return false;
    }
    // Once every row is written, a Cancel is no longer offered, so the commit that replaces the
    // target file runs to its end.
    progress.setCancellable(false);
    // The wait for the disk, seconds for a large file, runs aside.
    bool committed = false;
    progress.runWhole([&] { committed = file.commit(); });
    return committed;
}
