// What the registration dialog does: the tab and product look-ups, the scale, the confirmation
// and the three states. The widgets are built in TFrmAbreRegistraMontagem.cpp.
#include "TFrmAbreRegistra.h"

#include "Balanca.h"
#include "ConfigConexao.h"
#include "DadosMesas.h"
#include "DialogosQuadro.h"
#include "Dialogos.h"
#include "IniArquivo.h"
#include "Mascara.h"
#include "ModeloDados.h"
#include "TDmProduto.h"
#include "CodigosComanda.h"
#include "GravacaoItem.h"
#include "TFrmMovMesas.h"
#include "TFrmProdutos.h"
#include "TFuncoesPAF.h"
#include "TecladoVirtual.h"
#include "TfrmIncluiVendedor.h"
#include "Ambiente.h"
#include "Janelas.h"
#include "uLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <memory>

namespace {
const QString kTitulo = QStringLiteral("Atenção");
const QString kNaoLocalizouNumero = QStringLiteral("Não foi localizdo a comando para o numero informado");
const QString kNumeroSemDigito =
    QStringLiteral("O número da comanda precisa ter ao menos um algarismo (0 a 9). Digite o número novamente.");
const QString kProdutoNaoLocalizado = QStringLiteral("Produto não localizado!");
const QString kEtiquetaInvalida =
    QStringLiteral("Código de balança inválido: o valor impresso na etiqueta não é um número. Leia a etiqueta novamente ou digite o código do produto.");
const QString kSemPreco = QStringLiteral(
    "O produto \"%1\" está sem preço de venda: não é possível calcular a quantidade da etiqueta da balança.");
const QString kSemBalanca = QStringLiteral("Não há balança configurada no sistema. Verifique1");
const QString kBalancaNaoIniciou = QStringLiteral("Erro ao inicializar a balança. Verifique a configuração!!!");
const QString kSemPeso = QStringLiteral("Erro ao capturar peso da balança. Verifique!");
const QString kDadosIncompletos = QStringLiteral("É necessários informar todos os dados!!!");
const QString kComandaForaDaLista = QStringLiteral("Não foi localizado o registro da comanda aberta!!!");
const QString kNadaGravado = QStringLiteral(
    "Não foi possível gravar o item: nada foi registrado na comanda.\n"
    "Verifique a conexão com o banco de dados e confirme novamente.");
const QString kConfirmaSaida = QStringLiteral("Confirma a saida da tela de registro de itens?");

// Returns the shared tab module and throws ErroBanco when it is not loaded, so every caller below
// can take a reference without checking for null.
DadosMesas& dados()
{
    if (!DmMesas)
        throw ErroBanco(QStringLiteral("Os dados das comandas não foram carregados."));
    return *DmMesas;
}

// Same rule for the product module: a missing module throws ErroBanco instead of handing back a
// null.
TDmProduto& produtos()
{
    if (!DmProduto)
        throw ErroBanco(QStringLiteral("O módulo de produtos não foi carregado."));
    return *DmProduto;
}

// The main keyboard's Return and the keypad's Enter both count as Enter.
bool ehEnter(int tecla) { return tecla == Qt::Key_Return || tecla == Qt::Key_Enter; }

// The longest key the product table can hold: a longer one cannot match.
constexpr int TamanhoEAN13 = 13;
} // namespace

// ---- showing -----------------------------------------------------------------------------

void TFrmAbreRegistra::showEvent(QShowEvent* evento)
{
    // A spontaneous show comes from the window system, for example on a restore. Only a show the
    // program itself sends, as exec() does, runs the sizing and FormShow.
    const bool primeira = !evento->spontaneous();
    QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    // The full-screen layout lifts its size limits and takes the work area's size before the base
    // class fixes the size, so the size that gets fixed is the screen's.
    if (primeira && m_leiaute == Leiaute::Tela && tela) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(tela->availableGeometry().size());
    }
    TFrmPadrao::showEvent(evento);   // fixes the size and centres
    if (primeira && m_leiaute == Leiaute::Tela && tela) {
        // Once the frame is known, the frame rather than the client area fills the work area.
        const QRect moldura = frameGeometry(), cliente = geometry();
        // The frame's thickness on each side, from the frame and client rectangles: a frame left
        // of 0 and a client left of 4 give a left margin of 4.
        const QMargins margens(cliente.left() - moldura.left(), cliente.top() - moldura.top(),
                               moldura.right() - cliente.right(), moldura.bottom() - cliente.bottom());
        // With no margins there is nothing to subtract, and the size set before the base call
        // stays.
        if (!margens.isNull()) {
            const QRect area = tela->availableGeometry();
            // The client gets the work area less the frame, so the title bar fits too. A 1920x1040
            // area with margins 1, 31, 1, 1 gives 1918x1008.
            setFixedSize(area.size().shrunkBy(margens));
            move(area.topLeft());
        }
    }
    if (primeira)
        FormShow();
}

// Builds the item grid's model once for each item data set. When the model already wraps the
// module's current CdsMesasItens, it returns at once. Otherwise it deletes the old model, defines
// the eight columns and sets their widths.
void TFrmAbreRegistra::ligaDados()
{
    DadosMesas& d = dados();
    if (m_modeloItens && m_modeloItens->dados() == d.CdsMesasItens)
        return;
    delete m_modeloItens;
    m_modeloItens = new ModeloDados(d.CdsMesasItens, this);
    m_modeloItens->defineColunas({
        {QStringLiteral("ID_PRODUTO"), QStringLiteral("Cód.Prod."), 80, {}},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320, {}},
        {QStringLiteral("PRECO_UNIT"), QStringLiteral("Vr.Unit"), 90, {}},
        {QStringLiteral("QUANT"), QStringLiteral("Quant"), 80, {}},
        {QStringLiteral("PRECO_TOTAL"), QStringLiteral("Vr.Total"), 90, {}},
        {QStringLiteral("CANCELADO"), QStringLiteral("Canc."), 50, Qt::AlignCenter},
        {QStringLiteral("TRANSFERIDA"), QStringLiteral("Transf."), 150, {}},
        {QStringLiteral("NUMERO_MESA_ORIG"), QStringLiteral("Origem"), 70, {}},
    });
    DBGrid1->setModel(m_modeloItens);
    const auto& colunas = m_modeloItens->colunas();
    // The 800x600 layout narrows every column to 80%: the 320-pixel description becomes 256.
    const double escala = m_leiaute == Leiaute::Fixo86 ? 0.8 : 1.0;
    for (int i = 0; i < colunas.size(); ++i)
        DBGrid1->setColumnWidth(i, int(colunas[i].largura * escala));
    // The last column takes whatever width is left.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TFrmAbreRegistra::FormShow()
{
    // Order: the module is checked, the grid is tied to the items, the tabs are loaded, and then
    // items are asked for tab 0. LimpaCampos makes that same call when it goes back to no tab.
    DadosMesas& d = dados();
    ligaDados();
    d.Dados_Mesa();
    d.Dados_MesasItens(0);
    m_entrada = Entrada{};
    m_numeroMesa.clear();
    // Read from the connection file, with false when the key is missing.
    bSelecionaVendedor = IniArquivo(ArquivoConexaoPadrao())
                             .LeBooleano(QStringLiteral("CONTROLE_SEQUENCIAL"), QStringLiteral("SELECIONAVENDEDOR"), false);
    // Also clears the quantity's text, because 0 is shown as an empty field.
    defineQuantidade(0.0);
    EdtComanda->setEnabled(true);
    // A number put here by the board is looked up when the focus leaves it, as a typed one.
    EdtComanda->setFocus(Qt::OtherFocusReason);
}

void TFrmAbreRegistra::fechaDataSets()
{
    // The entry goes with the window; the tab data sets belong to the shared module.
    m_entrada = Entrada{};
}

// ---- keys and focus ----------------------------------------------------------------------

bool TFrmAbreRegistra::teclaPressionada(QKeyEvent* evento)
{
    // Returns true when the key was handled here. Escape always asks to leave, and F11 reads the
    // scale only from the quantity field. Everything else other than Enter returns false and goes
    // on as usual.
    const int tecla = evento->key();
    QWidget* foco = focusWidget();   // this window's, whether or not the display calls it active
    if (tecla == Qt::Key_Escape) {
        esc();
        return true;
    }
    if (tecla == Qt::Key_F11 && foco == DbQuant) {
        DbQuantKeyDown();
        return true;
    }
    if (!ehEnter(tecla))
        return false;
    if (foco == EdtCodPro) {
        EdtCodProKeyPress();
        return true;
    }
    if (foco == EdtComanda && !EdtComanda->text().isEmpty()) {
        // Enter looks the number up itself (and moves on when found): leaving the field is not
        // seen on a display that sends no focus events to the window.
        EdtComandaExit();
        return true;
    }
    if (foco == EdtComanda || foco == EdtMesa || foco == EdtProduto || foco == DbQuant) {
        int t = tecla;
        TeclaEnter(this, t);
        return true;
    }
    // A focused button presses itself; anywhere else Enter does nothing.
    return !qobject_cast<QPushButton*>(foco);
}

bool TFrmAbreRegistra::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == EdtComanda && evento->type() == QEvent::FocusOut) {
        // Only a move to another control of this window: not a box or another window.
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Focus lost to a box, a popup, a menu or another window does not count. A hidden window
        // runs no look-up, which covers closing.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && motivo != Qt::MenuBarFocusReason
            && isVisible()) {
            EdtComandaExit();
            // Sent back to the number: it keeps the focus it never lost, and its selection.
            if (focusWidget() == EdtComanda)
                return true;
        }
    } else if (alvo == DbQuant && evento->type() == QEvent::FocusIn) {
        // Focus entering the quantity selects all of it, so a typed digit replaces the old value.
        DbQuant->selectAll();
    }
    return TFrmPadrao::eventFilter(alvo, evento);
}

void TFrmAbreRegistra::esc()
{
    // On a refusal nothing changes. Otherwise everything, the tab included, is cleared before the
    // keyboard and the window close.
    if (!Confirma(kConfirmaSaida, true))
        return;
    LimpaCampos(true);
    FechaTecladoVirtual();
    close();
}

// ---- the tab number ------------------------------------------------------------------------

void TFrmAbreRegistra::EdtComandaExit()
{
    // The flag stops a nested run while warnings or focus changes are still under way. A disabled
    // number (an open tab) or an empty one has nothing to look up.
    if (m_saindoDoNumero || !EdtComanda->isEnabled() || EdtComanda->text().isEmpty())
        return;
    m_saindoDoNumero = true;
    // Fim clears the flag on every way out of the method, an exception included.
    struct Fim {
        bool& b;
        ~Fim() { b = false; }
    } fim{m_saindoDoNumero};

    // Undoes the choice of number and gives the focus back to the number, text selected, for
    // retyping.
    auto volta = [this](const QString& mensagem) {
        m_entrada.ID_MESA = 0;
        m_numeroMesa.clear();
        EdtMesa->clear();
        Aviso(kTitulo, mensagem);
        EdtComanda->selectAll();
        EdtComanda->setFocus(Qt::OtherFocusReason);
    };
    const NumeroComanda numero = NormalizaNumeroComanda(EdtComanda->text(), ChZeroEsquerda->isChecked());
    // An invalid result is reported as a number without any digit.
    if (!numero.valido) {
        volta(kNumeroSemDigito);
        return;
    }
    if (ChZeroEsquerda->isChecked())
        EdtComanda->setText(numero.texto);

    ConjuntoDados& mesas = *dados().CdsMesas;
    // The search uses the normalised text. A data set that is not active counts as not found.
    if (!mesas.ativo() || !mesas.localiza(QStringLiteral("NUMERO_MESA"), numero.texto)) {
        volta(kNaoLocalizouNumero);
        return;
    }
    // ID_MESA comes from MESAS.ID. CarregaMesaAberta then looks for an open tab on it.
    m_entrada.ID_MESA = mesas.inteiro(QStringLiteral("ID"));
    m_numeroMesa = mesas.texto(QStringLiteral("NUMERO_MESA"));
    EdtMesa->setText(mesas.texto(QStringLiteral("DESCRICAO")));
    // When no tab is open, the state stays at new tab: ID_MESA is set, sIDMesa stays 0 and the
    // number stays editable.
    CarregaMesaAberta();
    focaCodigo();
}

void TFrmAbreRegistra::CarregaMesaAberta()
{
    DadosMesas& d = dados();
    int id = 0;
    // With no open tab on the number, nothing here changes.
    if (!d.LocalizaMesaAberta(m_entrada.ID_MESA, &id))
        return;
    sIDMesa = id;
    mostraTotal(d.TotalItensMesa(id));
    d.Dados_MesasItens(id);
    // Locking the number puts the dialog in the open-tab state. Only LimpaCampos(true) unlocks it.
    EdtComanda->setEnabled(false);
}

void TFrmAbreRegistra::mostraTotal(double total)
{
    // Formats the total with the "0.00" mask in the regional locale.
    LbValor->setText(FormataNumeroMascara(total, QStringLiteral("0.00"), LocalRegional()));
}

// ---- the product -------------------------------------------------------------------------

void TFrmAbreRegistra::focaCodigo()
{
    EdtCodPro->selectAll();
    EdtCodPro->setFocus(Qt::OtherFocusReason);
}

void TFrmAbreRegistra::EdtCodProKeyPress()
{
    const TFuncoesPAF* paf = TFuncoesPAF::Instancia();
    // With no PAF instance, the prefix is empty and the digit count is 5.
    const CodigoProduto codigo =
        InterpretaCodigoProduto(EdtCodPro->text(), paf ? paf->gDigito : QString(), paf ? paf->gNumDigito : 5);
    switch (codigo.tipo) {
    case CodigoProduto::Tipo::Ignorado:
        return;
    case CodigoProduto::Tipo::ValorInvalido:
        Aviso(kTitulo, kEtiquetaInvalida);
        focaCodigo();
        return;
    case CodigoProduto::Tipo::Comum:
    case CodigoProduto::Tipo::Pesado:
        break;
    }
    // A key longer than 13 characters skips the look-up and is reported as a product not found.
    const bool achou = codigo.chave.size() <= TamanhoEAN13 && produtos().Dados_Produto(codigo.chave, false);
    if (!achou) {
        Aviso(kTitulo, kProdutoNaoLocalizado);
        focaCodigo();
        return;
    }
    // Dados_Produto has made the found product current, and copiaProduto reads from that record.
    copiaProdutoProtegido(codigo.tipo == CodigoProduto::Tipo::Pesado, codigo.valor);
}

void TFrmAbreRegistra::copiaProdutoProtegido(bool pesado, double valorEtiqueta)
{
    // The 800x600 dialog leaves a failure here to the program's error handler.
    if (m_leiaute == Leiaute::Fixo86) {
        copiaProduto(pesado, valorEtiqueta);
        return;
    }
    // Here a std::exception from copiaProduto is shown in a box with its text, and the entry keeps
    // whatever was copied before the failure.
    try {
        copiaProduto(pesado, valorEtiqueta);
    } catch (const std::exception& e) {
        ServicoDialogos().mensagem(IconeDialogo::Nenhum, QStringLiteral("Controle de Mesas"),
                                   QStringLiteral("Erro ao registrar item. \n") + QString::fromStdString(e.what()),
                                   BotoesDialogo::Ok, RespostaDialogo::Ok);
    }
}

void TFrmAbreRegistra::copiaProduto(bool pesado, double valorEtiqueta)
{
    const ConjuntoDados& p = *produtos().CdsProdutos;
    const double preco = p.real(QStringLiteral("PRECO_VENDA"));
    double quantidade = 0.0;
    // For a scale label, QuantidadePesada derives the quantity from the label value and the price.
    // On failure the product is taken back out of the entry.
    if (pesado && !QuantidadePesada(valorEtiqueta, preco, &quantidade)) {
        EdtProduto->clear();
        m_entrada.ID_PRODUTO = 0;
        m_entrada.PRECO = 0.0;
        Aviso(kTitulo, kSemPreco.arg(p.texto(QStringLiteral("DESCRICAO"))));
        focaCodigo();
        return;
    }
    EdtProduto->setText(p.texto(QStringLiteral("DESCRICAO")));
    m_entrada.ID_PRODUTO = p.inteiro(QStringLiteral("ID"));
    m_entrada.PRECO = preco;
    // Only a scale label fills the quantity. Otherwise the waiter types it or reads it with F11.
    if (pesado)
        defineQuantidade(quantidade);
    DbQuant->setFocus(Qt::OtherFocusReason);
    DbQuant->selectAll();
}

void TFrmAbreRegistra::SpbProdutosClick()
{
    // A positive id loads the product and copies its EAN13 into the code field, so the
    // confirmation's non-empty-code check passes. The focus moves to the quantity even when
    // nothing was chosen.
    const int id = TFrmProdutos::Consulta(this);
    if (id > 0 && produtos().Dados_ProdutoID(id)) {
        const ConjuntoDados& p = *produtos().CdsProdutos;
        EdtCodPro->setText(p.texto(QStringLiteral("EAN13")));
        EdtProduto->setText(p.texto(QStringLiteral("DESCRICAO")));
        m_entrada.ID_PRODUTO = p.inteiro(QStringLiteral("ID"));
        m_entrada.PRECO = p.real(QStringLiteral("PRECO_VENDA"));
    }
    DbQuant->setFocus(Qt::OtherFocusReason);
    DbQuant->selectAll();
}

// ---- the quantity ------------------------------------------------------------------------

void TFrmAbreRegistra::defineQuantidade(double q)
{
    // Keeps QUANT in step with the text. With a comma locale, 2.5 shows as "2,500", and 0 shows as
    // an empty field.
    m_entrada.QUANT = q;
    // No group separator: the text must stay something the field accepts when edited.
    DbQuant->setText(q > 0.0 ? QString::number(q, 'f', 3).replace(u'.', LocalRegional().decimalPoint()) : QString());
}

void TFrmAbreRegistra::quantidadeDigitada(const QString& texto)
{
    // The validator lets through digits and one separator only; "," alone or nothing is 0.
    QString t = texto;
    t.replace(u',', u'.');
    bool ok = false;
    const double q = t.toDouble(&ok);
    m_entrada.QUANT = ok ? q : 0.0;
}

void TFrmAbreRegistra::DbQuantKeyDown()
{
    const TFuncoesPAF* paf = TFuncoesPAF::Instancia();
    // Without a PAF instance or with a scale model of 0 or less, no scale is configured.
    if (!paf || paf->gModeloBal <= 0) {
        Aviso(kTitulo, kSemBalanca);
        return;
    }
    if (!AtivarBalancaCaixa()) {
        Erro(QStringLiteral("Erro"), kBalancaNaoIniciou);
        return;
    }
    double peso = 0.0;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even when CapturarPesoBalanca throws.
        struct Restaura {
            ~Restaura() { QApplication::restoreOverrideCursor(); }
        } restaura;
        peso = CapturarPesoBalanca();
    }
    // The port is let go before anything waits on the waiter.
    FinalizaLeitura();
    // A weight of 0 or less counts as a failed reading. A good one goes through Arredonda with 3,
    // which matches the three decimals defineQuantidade shows.
    if (peso > 0.0)
        defineQuantidade(Arredonda(3, peso));
    else
        Erro(QStringLiteral("Erro"), kSemPeso);
}

// ---- commands ----------------------------------------------------------------------------

int TFrmAbreRegistra::escolheVendedor() { return TfrmIncluiVendedor::Escolhe(this); }

void TFrmAbreRegistra::BtnConfirmarClick()
{
    const Entrada& e = m_entrada;
    // Product, tab, quantity and price must all be positive, and the code and the number
    // non-empty. A product with a price of 0 therefore counts as incomplete.
    if (!(e.ID_PRODUTO > 0 && e.ID_MESA > 0 && e.QUANT > 0.0 && e.PRECO > 0.0 && !EdtCodPro->text().isEmpty()
          && !EdtComanda->text().isEmpty())) {
        Aviso(kTitulo, kDadosIncompletos);
        if (EdtComanda->isEnabled())
            EdtComanda->setFocus(Qt::OtherFocusReason);
        return;
    }
    DadosMesas& d = dados();
    ItemRegistro item;
    item.idMesa = e.ID_MESA;
    item.numeroMesa = m_numeroMesa;
    item.idProduto = e.ID_PRODUTO;
    item.descricao = EdtProduto->text();
    item.quant = e.QUANT;
    item.preco = e.PRECO;
    // Left empty unless the station asks for the seller, in which case GravaItemComanda is handed
    // the seller dialog.
    std::function<int()> vendedor;
    if (bSelecionaVendedor)
        vendedor = [this] { return escolheVendedor(); };

    ResultadoRegistro r;
    try {
        // The item list is read at most once, and not at all when it already shows the tab.
        DadosMesas::AdiaItens adia(d);
        r = GravaItemComanda(d, item, vendedor);
        switch (r.situacao) {
        case ResultadoRegistro::Situacao::Gravado:
            // The tab, its total and its items are what was just written: nothing to read back.
            sIDMesa = r.idMesaAberta;
            mostraTotal(r.totalComanda);
            EdtComanda->setEnabled(false);
            // Keeps the tab and clears only the product, then puts the focus on the code.
            LimpaCampos(false);
            break;
        case ResultadoRegistro::Situacao::ComandaForaDaLista:
            Aviso(kTitulo, kComandaForaDaLista);
            if (EdtComanda->isEnabled())
                EdtComanda->setFocus(Qt::OtherFocusReason);
            break;
        case ResultadoRegistro::Situacao::Falhou:
            // The entry stays as it was, to be confirmed again.
            Aviso(kTitulo, kNadaGravado);
            break;
        }
    } catch (const ErroBanco& erro) {
        // An ErroBanco after a successful write is passed on. After any other outcome it is only
        // logged.
        if (r.situacao == ResultadoRegistro::Situacao::Gravado)
            throw;
        // The list could not be read back after a failure the waiter has just been told of.
        GravaLogErro(QStringLiteral("DataModulo"), QStringLiteral("Registro de item: itens da comanda"), erro.mensagem());
    }
}

void TFrmAbreRegistra::BtnCancelarClick()
{
    // Goes back to no tab and leaves the number ready to be typed.
    LimpaCampos(true);
    EdtComanda->setFocus(Qt::OtherFocusReason);
}

void TFrmAbreRegistra::BitBtn1Click() { close(); }

void TFrmAbreRegistra::BitBtn2Click()
{
    // Restarts the on-screen keyboard and puts the focus on the code.
    AbreTecladoVirtual();
    EdtCodPro->setFocus(Qt::OtherFocusReason);
}

void TFrmAbreRegistra::LimpaCampos(bool comMesa)
{
    // The product part of the entry is always cleared.
    EdtCodPro->clear();
    EdtProduto->clear();
    m_entrada.ID_PRODUTO = 0;
    m_entrada.PRECO = 0.0;
    defineQuantidade(0.0);
    if (comMesa) {
        // Cleared before the focus can leave it, so no look-up runs on the old number.
        EdtComanda->clear();
        EdtMesa->clear();
        m_entrada.ID_MESA = 0;
        m_numeroMesa.clear();
        sIDMesa = 0;
        EdtComanda->setEnabled(true);
        dados().Dados_MesasItens(0);
    } else {
        // With the tab kept, the code field is ready for the next product.
        focaCodigo();
    }
}

// ---- plugging into the board -------------------------------------------------------------

void InstalaDialogoRegistro()
{
    // Each call builds the layout's dialog, runs it modally and deletes it when the lambda
    // returns. The unique_ptr owns the dialog, so delete-on-close is turned off to keep it from
    // being freed twice.
    DialogosDoQuadro().registro = [](TFrmMovMesas& quadro, const QString& numero) {
        std::unique_ptr<TFrmAbreRegistra> janela;
        if (quadro.leiaute() == TFrmMovMesas::Leiaute::Tablet86)
            janela = std::make_unique<TFrmAbreRegistra86>(&quadro);
        else
            janela = std::make_unique<TFrmAbreRegistra>(&quadro);
        janela->setAttribute(Qt::WA_DeleteOnClose, false);
        janela->sIDMesa = 0;
        AbreTecladoVirtual();
        // The number is set before exec, so FormShow's focus leaves it ready to be looked up on
        // Enter or when the focus leaves.
        janela->EdtComanda->setText(numero);
        janela->exec();
    };
}
