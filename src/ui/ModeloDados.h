#pragma once
// Item model over a data set for grids: one column per chosen field, display masks in the
// station's locale, per-row colours. Rows are never copied into widgets; the grid has the rows
// the data set has read, and asks for more as it reaches the last one.
#include "ConjuntoDados.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QLocale>
#include <functional>

class QTableView;

// Keeps a grid's current row and the data set's cursor in step, both ways. The grid must
// already show a model over `dados`. With `mostraJa`, the grid takes the cursor's row now.
void LigaCursorGrade(QTableView* grade, ConjuntoDados* dados, bool mostraJa);

class ModeloDados : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString campo;
        QString titulo;
        int largura = 0;
        Qt::Alignment alinhamento = {};
    };

    explicit ModeloDados(ConjuntoDados* dados, QObject* parent = nullptr);

    void defineColunas(const QVector<Coluna>& colunas);
    const QVector<Coluna>& colunas() const { return m_colunas; }
    void defineLocal(const QLocale& local) { m_local = local; }
    // Colour of a row's text (invalid colour: default). Receives the row's position.
    std::function<QColor(int posicao)> corTexto;
    std::function<QColor(int posicao)> corFundo;
    // Text of a cell computed by the window instead of the field (e.g. a "Canc." mark).
    std::function<QVariant(int posicao, const QString& campo)> textoCelula;

    ConjuntoDados* dados() const { return m_dados; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Rows still on the server come a batch at a time as the grid is scrolled to its end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    ConjuntoDados* m_dados;
    QVector<Coluna> m_colunas;
    QLocale m_local;
};
