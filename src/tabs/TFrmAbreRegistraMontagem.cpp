// Building the registration dialog's widgets for its layout.
#include "TFrmAbreRegistra.h"

#include "MedidasQuadro.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using quadro::fontePixels;

namespace {
// Sizes in pixels for the full-screen and the 800x600 dialog.
struct MedidasRegistro {
    QSize janela;       // designed client area
    int fonte;          // labels and buttons
    int fonteCampo;     // the fields a waiter types in
    int fonteValor;     // the tab's total
    int fonteGrade;
    int alturaCampo;
    int alturaBotao;
    int larguraCampo;   // number, code and quantity
};

const MedidasRegistro& medidas(bool fixo86)
{
    // Full-screen values. Fields are 240 wide and 36 high there, against 190 and 28 on the 800x600
    // set below.
    static const MedidasRegistro tela{{1010, 680}, 15, 20, 40, 14, 36, 46, 240};
    static const MedidasRegistro fixo{{800, 600}, 12, 15, 30, 12, 28, 38, 190};
    return fixo86 ? fixo : tela;
}

QLabel* rotulo(const QString& texto, int pixels, QWidget* dono)
{
    // A bold label at the given pixel size, owned by the dialog.
    auto* l = new QLabel(texto, dono);
    l->setFont(fontePixels(pixels, true));
    return l;
}
} // namespace

// The public constructor gives the full-screen layout. TFrmAbreRegistra86 uses the protected one
// with Fixo86.
TFrmAbreRegistra::TFrmAbreRegistra(QWidget* parent) : TFrmAbreRegistra(Leiaute::Tela, parent) {}

TFrmAbreRegistra::TFrmAbreRegistra(Leiaute leiaute, QWidget* parent) : TFrmPadrao(parent), m_leiaute(leiaute)
{
    setObjectName(QStringLiteral("FrmAbreRegistra"));
    setWindowTitle(QStringLiteral("Registro de Itens"));
    const MedidasRegistro& m = medidas(m_leiaute == Leiaute::Fixo86);
    // The window font is set before the widgets are built, so widgets without a font of their own
    // take this size. The resize gives the designed size, which showEvent replaces on the
    // full-screen layout.
    setFont(fontePixels(m.fonte, false));
    montaInterface();
    resize(m.janela);
}

TFrmAbreRegistra::~TFrmAbreRegistra() = default;

TFrmAbreRegistra86::TFrmAbreRegistra86(QWidget* parent) : TFrmAbreRegistra(Leiaute::Fixo86, parent)
{
    setObjectName(QStringLiteral("FrmAbreRegistra86"));
}

void TFrmAbreRegistra::montaInterface()
{
    const MedidasRegistro& m = medidas(m_leiaute == Leiaute::Fixo86);
    // Every field gets the field font and height. A width of 0 leaves the width to the layout, so
    // description fields can stretch.
    auto campo = [&](const char* nome, int largura) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setFont(fontePixels(m.fonteCampo, false));
        e->setFixedHeight(m.alturaCampo);
        if (largura > 0)
            e->setFixedWidth(largura);
        return e;
    };
    auto botaoPequeno = [&](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus);   // touching it must not take the focus from the fields
        // Slightly wider than high: 42x36 full screen, 34x28 at 800x600.
        b->setFixedSize(m.alturaCampo + 6, m.alturaCampo);
        b->setFont(fontePixels(m.fonteCampo, true));
        return b;
    };

    EdtComanda = campo("EdtComanda", m.larguraCampo);
    EdtComanda->setMaxLength(20);   // MESAS.NUMERO_MESA
    ChZeroEsquerda = new QCheckBox(QStringLiteral("Desconsiderar zero a esquera"), this);
    ChZeroEsquerda->setObjectName(QStringLiteral("ChZeroEsquerda"));
    // Ticked from the start, so numbers are normalised on look-up unless the waiter unticks it.
    ChZeroEsquerda->setChecked(true);
    // Ticking it must not take the focus (and run the number's lookup with the old setting).
    ChZeroEsquerda->setFocusPolicy(Qt::NoFocus);
    EdtMesa = campo("EdtMesa", 0);
    EdtMesa->setReadOnly(true);
    // Tab can reach the read-only description, but a click cannot.
    EdtMesa->setFocusPolicy(Qt::TabFocus);

    EdtCodPro = campo("EdtCodPro", m.larguraCampo);
    EdtCodPro->setMaxLength(20);
    SpbProdutos = botaoPequeno("SpbProdutos", QStringLiteral("..."), QStringLiteral("Consultar produtos"));
    EdtProduto = campo("EdtProduto", 0);
    EdtProduto->setEnabled(false);
    // Locked, not faded: the product found and the number of the open tab must stay legible.
    for (QLineEdit* e : {EdtComanda, EdtProduto}) {
        QPalette legivel = e->palette();
        legivel.setColor(QPalette::Disabled, QPalette::Text, QColor(0, 0, 96));
        e->setPalette(legivel);
    }

    DbQuant = campo("DbQuant", m.larguraCampo);
    DbQuant->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits and one decimal separator (comma or point): nothing else can be typed.
    DbQuant->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,6}([.,][0-9]{0,3})?$")), DbQuant));
    DbQuant->setToolTip(QStringLiteral("F11 lê o peso da balança"));
    BitBtn2 = botaoPequeno("BitBtn2", QString(QChar(0x2328)), QStringLiteral("Reiniciar o teclado virtual"));

    auto* lblValor = rotulo(QStringLiteral("Valor total da Comanda"), m.fonte, this);
    // Placeholder text until mostraTotal shows the tab's total.
    LbValor = new QLabel(QStringLiteral("R$0,00"), this);
    LbValor->setObjectName(QStringLiteral("LbValor"));
    LbValor->setFont(fontePixels(m.fonteValor, true));
    QPalette p = LbValor->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    LbValor->setPalette(p);

    // Rows 0-1 hold the number, 3-4 the product, and 6-7 the quantity and the total. Rows 2 and 5
    // are 8-pixel gaps, and column 2 takes the spare width.
    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(8);
    grade->setVerticalSpacing(2);
    grade->addWidget(rotulo(QStringLiteral("Comandas"), m.fonte, this), 0, 0);
    grade->addWidget(EdtComanda, 1, 0);
    grade->addWidget(EdtMesa, 1, 1, 1, 2);
    grade->addWidget(ChZeroEsquerda, 1, 3);
    grade->setRowMinimumHeight(2, 8);
    grade->addWidget(rotulo(QStringLiteral("Produto"), m.fonte, this), 3, 0);
    grade->addWidget(EdtCodPro, 4, 0);
    grade->addWidget(SpbProdutos, 4, 1);
    grade->addWidget(EdtProduto, 4, 2, 1, 2);
    grade->setRowMinimumHeight(5, 8);
    grade->addWidget(rotulo(QStringLiteral("Quantidade"), m.fonte, this), 6, 0);
    grade->addWidget(lblValor, 6, 2, 1, 2);
    grade->addWidget(DbQuant, 7, 0);
    grade->addWidget(BitBtn2, 7, 1);
    grade->addWidget(LbValor, 7, 2, 1, 2);
    grade->setColumnStretch(2, 1);

    auto botao = [&](const char* nome, const QString& texto, QStyle::StandardPixmap icone) {
        auto* b = new QPushButton(style()->standardIcon(icone), texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFont(fontePixels(m.fonte, true));
        b->setFixedHeight(m.alturaBotao);
        // Buttons are at least two thirds of a field's width: 160 full screen, 126 at 800x600.
        b->setMinimumWidth(m.larguraCampo * 2 / 3);
        b->setIconSize(QSize(m.fonte + 6, m.fonte + 6));
        b->setAutoDefault(true);   // Enter on a focused button presses it
        return b;
    };
    BtnConfirmar = botao("BtnConfirmar", QStringLiteral("Confirmar"), QStyle::SP_DialogApplyButton);
    BtnCancelar = botao("BtnCancelar", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton);
    BitBtn1 = botao("BitBtn1", QStringLiteral("Fechar   "), QStyle::SP_DialogCloseButton);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BtnCancelar);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // A read-only view: whole rows, one at a time.
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    // The row height is the grid font plus 12: 26 full screen, 24 at 800x600.
    DBGrid1->verticalHeader()->setDefaultSectionSize(m.fonteGrade + 12);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setFont(fontePixels(m.fonteGrade, false));
    DBGrid1->setWordWrap(false);
    GrpItens = new QGroupBox(QStringLiteral(" Itens da Comanda "), this);
    GrpItens->setObjectName(QStringLiteral("GrpItens"));
    auto* li = new QVBoxLayout(GrpItens);
    li->setContentsMargins(6, 4, 6, 6);
    li->addWidget(DBGrid1);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(12, 10, 12, 10);
    raiz->setSpacing(10);
    raiz->addLayout(grade);
    raiz->addLayout(botoes);
    // The item group takes all the height the fields and buttons leave.
    raiz->addWidget(GrpItens, 1);

    // Enter and Tab walk the fields in this order.
    setTabOrder(EdtComanda, EdtMesa);
    setTabOrder(EdtMesa, EdtCodPro);
    setTabOrder(EdtCodPro, DbQuant);
    setTabOrder(DbQuant, BtnConfirmar);
    setTabOrder(BtnConfirmar, BtnCancelar);
    setTabOrder(BtnCancelar, DBGrid1);
    setTabOrder(DBGrid1, BitBtn1);

    // The focus events of EdtComanda and DbQuant reach eventFilter through the window's
    // application-wide filter (the key preview): no filter of their own, or they come twice.
    connect(DbQuant, &QLineEdit::textEdited, this, &TFrmAbreRegistra::quantidadeDigitada);
    // Only textEdited is connected for the quantity, so text written by defineQuantidade does not
    // come back through quantidadeDigitada.
    connect(SpbProdutos, &QToolButton::clicked, this, &TFrmAbreRegistra::SpbProdutosClick);
    connect(BitBtn2, &QToolButton::clicked, this, &TFrmAbreRegistra::BitBtn2Click);
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFrmAbreRegistra::BtnConfirmarClick);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmAbreRegistra::BtnCancelarClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmAbreRegistra::BitBtn1Click);
}
