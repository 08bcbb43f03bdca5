/*
 * Adapts a ConjuntoDados to Qt's table model, turning the data set's signals into model resets,
 * row repaints and row insertions so views redraw without copying rows. Columns come from
 * defineColunas or, when none are set, from the data set's fields in order. Each cell looks its
 * field up by name and is formatted with the field's display format and the model's locale. Window
 * callbacks may override text and colours. LigaCursorGrade ties a view's current row to the data
 * set's cursor both ways.
 */
#include "ModeloDados.h"

#include "Ambiente.h"
#include "Mascara.h"
#include "TrataException.h"

#include <QTableView>
#include <QItemSelectionModel>
#include <algorithm>
#include <memory>

ModeloDados::ModeloDados(ConjuntoDados* dados, QObject* parent)
    : QAbstractTableModel(parent), m_dados(dados), m_local(LocalRegional())
{
    connect(m_dados, &ConjuntoDados::reiniciado, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(m_dados, &ConjuntoDados::linhaAlterada, this, [this](int pos) {
        // A known row repaints only its cells; any position outside the rows read, such as -1,
        // resets the whole model.
        if (pos >= 0 && pos < rowCount())
            emit dataChanged(index(pos, 0), index(pos, columnCount() - 1));
        else {
            beginResetModel();
            endResetModel();
        }
    });
    // beginInsertRows opened here is closed only by endInsertRows on linhasChegaram, so the data
    // set must emit the two as a pair around an append.
    connect(m_dados, &ConjuntoDados::linhasChegando, this,
            [this](int primeira, int ultima) { beginInsertRows({}, primeira, ultima); });
    connect(m_dados, &ConjuntoDados::linhasChegaram, this, [this] { endInsertRows(); });
    connect(m_dados, &ConjuntoDados::estadoAlterado, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

void ModeloDados::defineColunas(const QVector<Coluna>& colunas)
{
    beginResetModel();
    m_colunas = colunas;
    endResetModel();
}

int ModeloDados::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_dados->ativo())
        return 0;
    return m_dados->linhasLidas();
}

bool ModeloDados::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_dados->ativo() && m_dados->haMaisLinhas()
        && m_dados->estado() == ConjuntoDados::Estado::Navegacao;
}

void ModeloDados::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Called from the grid's own scrolling and painting: a failure is reported here, not
    // thrown through the toolkit. The rows read so far stay.
    try {
        // A batch size of 0 or less is raised to 1, so each call asks for at least one row.
        m_dados->buscaMais(std::max(m_dados->lote(), 1));
    } catch (const std::exception& e) {
        // The model is the sender, so LegendaDe finds a caption only through a widget among the
        // model's owners.
        if (TException* t = TException::instancia())
            t->ExibeException(this, QString::fromUtf8(e.what()));
    }
}

int ModeloDados::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_colunas.isEmpty())
        return m_colunas.size();
    return m_dados->quantidadeCampos();
}

QVariant ModeloDados::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dados->ativo())
        return {};
    // A chosen column may name a field the data set lacks; then c is -1 and display and edit give
    // nothing unless textoCelula supplies text.
    const QString nome = m_colunas.isEmpty() ? m_dados->campo(index.column()).nome
                                             : m_colunas[index.column()].campo;
    const int c = m_dados->indiceCampo(nome);
    switch (role) {
    case Qt::DisplayRole: {
        // textoCelula is asked first; an invalid QVariant from it falls back to the formatted
        // field value.
        if (textoCelula) {
            const QVariant t = textoCelula(index.row(), nome);
            if (t.isValid())
                return t;
        }
        if (c < 0)
            return {};
        return FormataValorCampo(m_dados->valorNaPosicao(index.row(), c), m_dados->campo(c).formatoExibicao, m_local);
    }
    case Qt::EditRole:
        return c < 0 ? QVariant() : m_dados->valorNaPosicao(index.row(), c);
    case Qt::ForegroundRole:
        if (corTexto) {
            const QColor cor = corTexto(index.row());
            if (cor.isValid())
                return cor;
        }
        return {};
    case Qt::BackgroundRole:
        if (corFundo) {
            const QColor cor = corFundo(index.row());
            if (cor.isValid())
                return cor;
        }
        return {};
    case Qt::TextAlignmentRole: {
        // A column's own alignment wins, with vertical centring added; otherwise numeric fields go
        // right and the rest left.
        if (!m_colunas.isEmpty() && m_colunas[index.column()].alinhamento)
            return int(m_colunas[index.column()].alinhamento | Qt::AlignVCenter);
        if (c >= 0 && m_dados->campo(c).ehNumero())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant ModeloDados::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (!m_colunas.isEmpty())
        return section < m_colunas.size() ? m_colunas[section].titulo : QVariant();
    return section < m_dados->quantidadeCampos() ? m_dados->campo(section).nome : QVariant();
}

void LigaCursorGrade(QTableView* grade, ConjuntoDados* dados, bool mostraJa)
{
    // Set while the grid follows the data set, so the grid's own signal does not move it back.
    auto sincronizando = std::make_shared<bool>(false);
    // Both lambdas share the flag through the shared_ptr. The selection is cleared when the data
    // set is closed or has no current row (position below 0).
    auto mostraLinha = [grade, dados, sincronizando] {
        *sincronizando = true;
        if (dados->ativo() && dados->posicao() >= 0)
            grade->selectRow(dados->posicao());
        else
            grade->clearSelection();
        *sincronizando = false;
    };
    QObject::connect(dados, &ConjuntoDados::reiniciado, grade, mostraLinha);
    QObject::connect(dados, &ConjuntoDados::estadoAlterado, grade, mostraLinha);
    QObject::connect(dados, &ConjuntoDados::posicaoAlterada, grade, mostraLinha);
    // Example: the data set moves to row 5, mostraLinha raises the flag and selects row 5, and
    // this handler then returns at once; a click on row 7 with the flag down calls movePara(7).
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, grade,
                     [dados, sincronizando](const QModelIndex& atual) {
                         if (*sincronizando || !atual.isValid() || !dados->ativo())
                             return;
                         if (dados->posicao() != atual.row())
                             dados->movePara(atual.row());
                     });
    if (mostraJa)
        mostraLinha();
}
