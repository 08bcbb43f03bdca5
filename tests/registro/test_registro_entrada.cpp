// What the registration dialog makes of what a waiter types or scans: the tab number, the
// product code (plain, bar code, scale label), the search, and the scale on F11 (a
// pseudo-terminal answering as a scale would). Keys only, over a copy of the demo installation.
#include "ApoioRegistro.h"
#include "Balanca.h"
#include "BalancaSimulada.h"
#include "ServicosTeste.h"
#include "TFrmProdutos.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>

using namespace registro;

Q_DECLARE_METATYPE(IconeDialogo)

namespace {
const QString kNaoLocalizouNumero = QStringLiteral("Não foi localizdo a comando para o numero informado");
const QString kProdutoNaoLocalizado = QStringLiteral("Produto não localizado!");
} // namespace

class TestRegistroEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<Estacao> m_e;

    DialogosRoteirizados& caixas() { return *m_e->caixas; }

private slots:
    void init()
    {
        m_e = std::make_unique<Estacao>();
        m_e->abre();
    }
    void cleanup()
    {
        FinalizaLeitura();
        m_e->fecha();
        m_e.reset();
    }

    // The tab number: "Desconsiderar zero a esquera" keeps only the digits and drops leading
    // zeros; cleared, the text must match exactly.
    void numeroDaComanda_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<bool>("semZeros");
        QTest::addColumn<QString>("numeroFinal");   // what the field shows afterwards
        QTest::addColumn<QString>("mesa");          // EdtMesa: the number found
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("0012 com a caixa: 12") << "0012" << true << "12" << "COMANDA 12" << QString();
        QTest::newRow("0012 sem a caixa: 0012") << "0012" << false << "0012" << "COMANDA ZERO-ZERO-DOZE" << QString();
        QTest::newRow("12 sem a caixa") << "12" << false << "12" << "COMANDA 12" << QString();
        QTest::newRow("letras e sinais caem") << "m-1.5" << true << "15" << "COMANDA 15" << QString();
        QTest::newRow("fora do cadastro") << "999" << true << "999" << QString() << kNaoLocalizouNumero;
        QTest::newRow("007 sem a caixa não existe") << "007" << false << "007" << QString() << kNaoLocalizouNumero;
        QTest::newRow("sem algarismo") << "abc" << true << "abc" << QString()
                                       << QStringLiteral("O número da comanda precisa ter ao menos um algarismo (0 a 9). Digite o número novamente.");
        QTest::newRow("só zeros: 0") << "000" << true << "0" << QString() << kNaoLocalizouNumero;
    }
    void numeroDaComanda()
    {
        QFETCH(QString, digitado);
        QFETCH(bool, semZeros);
        QFETCH(QString, numeroFinal);
        QFETCH(QString, mesa);
        QFETCH(QString, mensagem);
        m_e->outra->executa(QStringLiteral("insert into mesas (id, numero_mesa, descricao) "
                                           "values (gen_id(mesas_id, 1), '0012', 'COMANDA ZERO-ZERO-DOZE')"));
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        QTest::mouseClick(dlg->ChZeroEsquerda, Qt::LeftButton);   // a touch on it keeps the focus where it was
        if (semZeros)
            QTest::mouseClick(dlg->ChZeroEsquerda, Qt::LeftButton);
        QCOMPARE(dlg->ChZeroEsquerda->isChecked(), semZeros);
        QCOMPARE(foco(), dlg->EdtComanda);
        digita(digitado);
        tecla(Qt::Key_Return);

        QCOMPARE(dlg->EdtComanda->text(), numeroFinal);
        QCOMPARE(dlg->EdtMesa->text(), mesa);
        QVERIFY(dlg->EdtComanda->isEnabled());   // a number without an open tab leaves it open
        if (mensagem.isEmpty()) {
            QVERIFY(caixas().registros().empty());
            QCOMPARE(foco(), dlg->EdtCodPro);
            QVERIFY(dlg->CdsAuxiliar().ID_MESA > 0);
        } else {
            QCOMPARE(caixas().textos().join(u'|'), mensagem);
            QCOMPARE(caixas().ultimo()->icone, IconeDialogo::Aviso);
            QCOMPARE(foco(), dlg->EdtComanda);
            QCOMPARE(dlg->EdtComanda->selectedText(), numeroFinal);
            QCOMPARE(dlg->CdsAuxiliar().ID_MESA, 0);
        }
    }

    // A number found and then replaced by one that is not in the register: the entry must not
    // keep the first one (the confirmation would write to a number the screen no longer shows).
    void numeroTrocadoPorInexistente()
    {
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("8"));
        tecla(Qt::Key_Return);
        QVERIFY(dlg->CdsAuxiliar().ID_MESA > 0);
        QTest::mouseClick(dlg->EdtComanda, Qt::LeftButton);
        dlg->EdtComanda->selectAll();
        digita(QStringLiteral("999"));
        QTest::mouseClick(dlg->EdtCodPro, Qt::LeftButton);
        QCOMPARE(caixas().textos(), QStringList{kNaoLocalizouNumero});
        QCOMPARE(dlg->CdsAuxiliar().ID_MESA, 0);
        QCOMPARE(foco(), dlg->EdtComanda);
    }

    // The product code: plain codes padded to 13, bar codes, scale labels (prefix 2) of
    // width 4, 5 and 6, codes that are ignored, and the ones that give a warning.
    void codigoDoProduto_data()
    {
        QTest::addColumn<int>("largura");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("produto");       // 0: none taken
        QTest::addColumn<QString>("quant");     // the quantity field afterwards
        QTest::addColumn<QString>("mensagem");
        const QString semValor = QStringLiteral(
            "Código de balança inválido: o valor impresso na etiqueta não é um número. Leia a etiqueta novamente ou digite o código do produto.");
        QTest::newRow("código 123") << 5 << "123" << 123 << "" << QString();
        QTest::newRow("código com zeros 0000000000123") << 5 << "0000000000123" << 123 << "" << QString();
        QTest::newRow("código de barras") << 5 << "7898357001015" << 345 << "" << QString();
        QTest::newRow("ID de produto com código de barras") << 5 << "345" << 0 << "" << kProdutoNaoLocalizado;
        QTest::newRow("etiqueta, largura 5") << 5 << "2001239125073" << 123 << "5,000" << QString();
        QTest::newRow("etiqueta, largura 4: 6 e 7 ignorados") << 4 << "2012399125073" << 123 << "5,000" << QString();
        QTest::newRow("etiqueta, largura 6") << 6 << "2000123125073" << 123 << "5,000" << QString();
        QTest::newRow("etiqueta de comida por quilo") << 5 << "2007030034950" << 703 << "0,500" << QString();
        QTest::newRow("12 caracteres com o prefixo") << 5 << "200123912507" << 0 << "" << kProdutoNaoLocalizado;
        QTest::newRow("largura 7 não faz etiqueta") << 7 << "2001239125073" << 0 << "" << kProdutoNaoLocalizado;
        QTest::newRow("inativo pelo código") << 5 << "505" << 0 << "" << kProdutoNaoLocalizado;
        QTest::newRow("mais de 13 caracteres") << 5 << "78983570010150" << 0 << "" << kProdutoNaoLocalizado;
        QTest::newRow("etiqueta com valor que não é número") << 5 << "2001239A2507X" << 0 << "" << semValor;
        QTest::newRow("etiqueta de produto sem preço") << 5 << "2007109125073" << 0 << ""
                                                       << QStringLiteral("O produto \"CHURRASCO POR QUILO\" está sem preço de venda: "
                                                                         "não é possível calcular a quantidade da etiqueta da balança.");
        QTest::newRow("0 é ignorado") << 5 << "0" << 0 << "" << QString();
    }
    void codigoDoProduto()
    {
        QFETCH(int, largura);
        QFETCH(QString, codigo);
        QFETCH(int, produto);
        QFETCH(QString, quant);
        QFETCH(QString, mensagem);
        m_e->paf->gNumDigito = largura;
        m_e->definePreco(123, 25.014);
        m_e->definePreco(710, 0.0);
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        digita(codigo);
        tecla(Qt::Key_Return);

        QCOMPARE(caixas().textos(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        QCOMPARE(dlg->CdsAuxiliar().ID_PRODUTO, produto);
        QCOMPARE(dlg->DbQuant->text(), quant);
        if (produto > 0) {
            QCOMPARE(dlg->EdtProduto->text(), m_e->descricao(produto));
            QCOMPARE(dlg->CdsAuxiliar().PRECO, m_e->preco(produto));
            QCOMPARE(foco(), dlg->DbQuant);
            QCOMPARE(dlg->DbQuant->selectedText(), quant);   // typing replaces it
        } else {
            QCOMPARE(dlg->EdtProduto->text(), QString());
            QCOMPARE(foco(), dlg->EdtCodPro);
            if (!mensagem.isEmpty())
                QCOMPARE(dlg->EdtCodPro->selectedText(), codigo);
        }
    }

    // Enter on an empty code does nothing, not even a look-up.
    void codigoVazio()
    {
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        const qint64 antes = m_e->dados->comandosExecutados();
        tecla(Qt::Key_Return);
        QCOMPARE(m_e->dados->comandosExecutados(), antes);
        QCOMPARE(foco(), dlg->EdtCodPro);
        QVERIFY(caixas().registros().empty());
    }

    // A scale label confirmed: the quantity comes from the label, VALOR is the label's amount.
    void confirmaEtiqueta()
    {
        m_e->definePreco(123, 25.014);
        auto dlg = cria(QStringLiteral("800x600"));
        mostra(*dlg);
        digita(QStringLiteral("11"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("2001239125073"));
        tecla(Qt::Key_Return);
        QCOMPARE(dlg->DbQuant->text(), QStringLiteral("5,000"));
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        const auto tabs = m_e->comandas(QStringLiteral("11"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(tabs[0].valor, 5.0 * 25.014);
        const auto itens = m_e->itens(tabs[0].id);
        QCOMPARE(itens.size(), 1);
        QCOMPARE(itens[0].quant, 5.0);
        QCOMPARE(itens[0].unit, 25.014);
    }

    // An inactive product is not found by its code but is by the search, and can then be
    // registered. Leaving the search without a choice changes nothing.
    void produtoInativoPelaConsulta()
    {
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("4"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("505"));
        tecla(Qt::Key_Return);
        QCOMPARE(caixas().textos(), QStringList{kProdutoNaoLocalizado});
        caixas().limpa();

        quandoAbrir<TFrmProdutos>([](TFrmProdutos* busca) { QTest::keyClick(busca, Qt::Key_Escape); });
        QTest::mouseClick(dlg->SpbProdutos, Qt::LeftButton);
        temOTeclado(*dlg);
        QCOMPARE(dlg->CdsAuxiliar().ID_PRODUTO, 0);
        QCOMPARE(dlg->EdtProduto->text(), QString());
        QCOMPARE(foco(), dlg->DbQuant);

        bool escolheu = false;
        quandoAbrir<TFrmProdutos>([&](TFrmProdutos* busca) {
            QVERIFY(QTest::qWaitForWindowActive(busca));
            QTest::mouseClick(busca->ChAtivos, Qt::LeftButton);   // inactive products only
            busca->Edtlocalizar->setFocus();
            QTest::keyClicks(busca->Edtlocalizar, QStringLiteral("sopa"));
            // Enter in the search field searches without depending on which window is active
            // (a shortcut does), so a busy machine cannot make the search silently not run.
            QTest::keyClick(busca->Edtlocalizar, Qt::Key_Return);
            QVERIFY(busca->CdsConsulta->ativo());
            busca->GridProdutos->setFocus();
            QTest::keyClick(busca->GridProdutos, Qt::Key_Return);
            escolheu = true;
        });
        QTest::mouseClick(dlg->SpbProdutos, Qt::LeftButton);
        QVERIFY(escolheu);
        temOTeclado(*dlg);
        QCOMPARE(dlg->CdsAuxiliar().ID_PRODUTO, 505);
        QCOMPARE(dlg->EdtCodPro->text(), QStringLiteral("0000000000505"));
        QCOMPARE(dlg->EdtProduto->text(), m_e->descricao(505));
        QCOMPARE(foco(), dlg->DbQuant);
        digita(QStringLiteral("1"));
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        QVERIFY2(caixas().registros().empty(), qPrintable(caixas().textos().join(u'|')));
        const auto tabs = m_e->comandas(QStringLiteral("4"));
        QCOMPARE(tabs.size(), 1);
        QCOMPARE(m_e->itens(tabs[0].id).at(0).produto, 505);
        QCOMPARE(tabs[0].valor, m_e->preco(505));
    }

    // F11 in the quantity reads the scale on a pseudo-terminal that answers as a scale would.
    void balanca_data()
    {
        QTest::addColumn<QString>("modelo");
        QTest::addColumn<bool>("portaExiste");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<QString>("quant");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<IconeDialogo>("icone");
        QTest::newRow("peso lido") << "Toledo Prix 4" << true << QByteArray("\x02" "01250" "\x03") << "1,250" << QString()
                                   << IconeDialogo::Nenhum;
        QTest::newRow("resposta embaralhada") << "Toledo Prix 4" << true << QByteArray("\x02" "0?2#0" "\x03") << "3"
                                              << QStringLiteral("Erro ao capturar peso da balança. Verifique!") << IconeDialogo::Erro;
        QTest::newRow("porta inexistente") << "Filizola" << false << QByteArray() << "3"
                                           << QStringLiteral("Erro ao inicializar a balança. Verifique a configuração!!!")
                                           << IconeDialogo::Erro;
        QTest::newRow("sem balança") << "Nenhuma" << true << QByteArray() << "3"
                                     << QStringLiteral("Não há balança configurada no sistema. Verifique1") << IconeDialogo::Aviso;
    }
    void balanca()
    {
        QFETCH(QString, modelo);
        QFETCH(bool, portaExiste);
        QFETCH(QByteArray, resposta);
        QFETCH(QString, quant);
        QFETCH(QString, mensagem);
        QFETCH(IconeDialogo, icone);
        BalancaSimulada simulada;
        if (simulada.porta().isEmpty())
            CM_SEM_SERVICO("sem pseudo-terminal nesta máquina");
        simulada.respondePedidos({resposta});
        m_e->paf->gModeloBal = int(ModelosBalanca().indexOf(modelo));
        m_e->paf->gPortaBal = portaExiste ? simulada.porta() : QStringLiteral("/dev/nao-existe-balanca");
        m_e->paf->gBaudRate = 9600;
        m_e->paf->gDataBits = 8;

        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        digita(QStringLiteral("3"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("703"));
        tecla(Qt::Key_Return);
        digita(QStringLiteral("3"));
        tecla(Qt::Key_F11);
        QCOMPARE(caixas().textos(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        if (!mensagem.isEmpty())
            QCOMPARE(caixas().ultimo()->icone, icone);
        QCOMPARE(dlg->DbQuant->text(), quant);
        QCOMPARE(foco(), dlg->DbQuant);
        QVERIFY(!BalancaDaEstacao().ativada());   // the port is let go every time
        if (mensagem.isEmpty()) {
            QCOMPARE(dlg->CdsAuxiliar().QUANT, 1.25);
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);
            QCOMPARE(m_e->comandas(QStringLiteral("3")).at(0).valor, 1.25 * m_e->preco(703));
        }
    }

    // A real message box over the number's look-up: the focus still comes back to the number.
    void caixaDeVerdadeNoNumero()
    {
        m_e->caixas.reset();   // the Qt boxes
        auto dlg = cria(QStringLiteral("tela"));
        mostra(*dlg);
        QString texto;
        quandoAbrir<QMessageBox>([&](QMessageBox* caixa) {
            texto = caixa->text();
            QTest::keyClick(caixa, Qt::Key_Return);
        });
        digita(QStringLiteral("999"));
        tecla(Qt::Key_Return);
        QCOMPARE(texto, kNaoLocalizouNumero);
        temOTeclado(*dlg);
        QCOMPARE(foco(), dlg->EdtComanda);
        QCOMPARE(dlg->EdtComanda->selectedText(), QStringLiteral("999"));
        dlg->EdtComanda->clear();
        digita(QStringLiteral("10"));
        tecla(Qt::Key_Return);
        QCOMPARE(foco(), dlg->EdtCodPro);
        QCOMPARE(dlg->EdtMesa->text(), QStringLiteral("COMANDA 10"));
    }

};

int main(int argc, char** argv)
{
    apoio::telaDeTablet();
    QApplication app(argc, argv);
    TestRegistroEntrada teste;
    return QTest::qExec(&teste, argc, argv);
}

#include "test_registro_entrada.moc"
