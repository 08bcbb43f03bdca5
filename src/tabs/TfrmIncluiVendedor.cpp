/*
 * Lists every row of the FUNCIONARIO table in a read-only, single-selection grid, and takes the
 * current row as the chosen seller. A show the program asks for reopens the data set and puts the
 * focus in the grid. From then on, the grid's current row drives the data set's cursor, and a
 * model reset puts the grid back on the cursor's position. Ok, or Enter in the grid, accepts the
 * window. When the data sets are closed, the ID under the cursor is stored before FechaDataSets
 * runs, so Escolhe can read it after exec returns.
 */
#include "TfrmIncluiVendedor.h"

#include "ConjuntoDados.h"
#include "Globais.h"
#include "Gravacao.h"
#include "MedidasQuadro.h"
#include "ModeloDados.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

using quadro::fontePixels;

TfrmIncluiVendedor::TfrmIncluiVendedor(QWidget* parent) : TFrmPadrao(parent)
{
    setObjectName(QStringLiteral("frmIncluiVendedor"));
    setWindowTitle(QStringLiteral("Incluir Vendedor"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setFont(fontePixels(14, false));

    // The data set is created before the model that reads it, and the window owns both.
    cdsFuncionario = new ConjuntoDados(gConexaoDados, this);
    cdsFuncionario->setObjectName(QStringLiteral("cdsFuncionario"));
    cdsFuncionario->defineSql(QStringLiteral("select * from funcionario"));
    cdsFuncionario->defineTabela(QStringLiteral("FUNCIONARIO"));

    LbCabecalho = new QLabel(QStringLiteral("Incluir Vendedor"), this);
    LbCabecalho->setObjectName(QStringLiteral("LbCabecalho"));
    LbCabecalho->setFont(fontePixels(22, true));
    LbCabecalho->setAlignment(Qt::AlignCenter);
    LbCabecalho->setAutoFillBackground(true);
    QPalette p = LbCabecalho->palette();
    p.setColor(QPalette::Window, QColor(0, 64, 128));
    p.setColor(QPalette::WindowText, Qt::white);
    LbCabecalho->setPalette(p);
    LbCabecalho->setMinimumHeight(44);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(30);
    DBGrid1->setAlternatingRowColors(true);
    m_modelo = new ModeloDados(cdsFuncionario, this);
    m_modelo->defineColunas({
        {QStringLiteral("NOME"), QStringLiteral("Nome"), 220, {}},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço"), 200, {}},
        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, {}},
        {QStringLiteral("CNPJ_CPF"), QStringLiteral("Cnpj / Cpf"), 130, {}},
        {QStringLiteral("CELULAR"), QStringLiteral("Celular"), 110, {}},
        {QStringLiteral("COMISSAO"), QStringLiteral("Comissão"), 80, Qt::AlignCenter},
    });
    DBGrid1->setModel(m_modelo);
    // Widths come from the column list given to the model, in the same order, so column i gets the
    // width declared for entry i.
    for (int i = 0; i < m_modelo->colunas().size(); ++i)
        DBGrid1->setColumnWidth(i, m_modelo->colunas()[i].largura);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The data set's cursor follows the row the waiter touches.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                // The guard skips an invalid index, which a cleared selection sends, and any move
                // while the data set is closed.
                if (atual.isValid() && cdsFuncionario->ativo())
                    cdsFuncionario->movePara(atual.row());
            });
    // A reopened list puts its cursor on the first row: so does the grid.
    connect(m_modelo, &QAbstractItemModel::modelReset, this, [this] {
        if (m_modelo->rowCount() > 0)
            DBGrid1->setCurrentIndex(m_modelo->index(cdsFuncionario->posicao(), 0));
    });

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setFont(fontePixels(15, true));
    BtnOk->setMinimumSize(140, 42);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 10);
    raiz->addWidget(LbCabecalho);
    auto* meio = new QVBoxLayout;
    meio->setContentsMargins(10, 6, 10, 0);
    meio->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnOk);
    botoes->addStretch(1);
    meio->addLayout(botoes);
    raiz->addLayout(meio, 1);
    resize(860, 420);
}

TfrmIncluiVendedor::~TfrmIncluiVendedor() = default;

int TfrmIncluiVendedor::Escolhe(QWidget* dono)
{
    // The window lives on the stack. exec blocks until the window closes, and the ID is read
    // before the object is destroyed at the end of the function.
    TfrmIncluiVendedor janela(dono);
    janela.exec();
    return janela.idEscolhido();
}

void TfrmIncluiVendedor::showEvent(QShowEvent* evento)
{
    TFrmPadrao::showEvent(evento);
    // Spontaneous shows, such as the system restoring the window, return here. Only a show the
    // program asks for resets the choice and reopens the list.
    if (evento->spontaneous())
        return;
    // Centred on the window that asked, not on the screen.
    if (QWidget* dono = parentWidget())
        move(dono->window()->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

void TfrmIncluiVendedor::FormShow()
{
    // The choice is cleared before the reopen. It is set again only in fechaDataSets.
    m_idEscolhido = 0;
    cdsFuncionario->reabre();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TfrmIncluiVendedor::teclaPressionada(QKeyEvent* evento)
{
    const int tecla = evento->key();
    // Enter counts only while the grid has the focus. Returning false leaves every other key
    // unhandled here.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && focusWidget() == DBGrid1) {
        accept();
        return true;
    }
    return false;
}

void TfrmIncluiVendedor::fechaDataSets()
{
    // The choice is read before the list goes.
    m_idEscolhido = cdsFuncionario->ativo() && !cdsFuncionario->vazio() ? cdsFuncionario->inteiro(QStringLiteral("ID")) : 0;
    FechaDataSets(this);
}
