// The product search over 100,000 products (each with a stock row of the current company):
// the time from F2 to the results painted on screen, a title-click sort and the memory a
// search takes, reading a batch and the rest on demand (sorting on the server) and reading
// every row at once (sorting in memory), on the embedded engine and (when CM_FB_SERVIDOR and
// ISC_PASSWORD are set) on the Firebird server over TCP. Milliseconds and statements per run.
//
//   bench_produtos [repetições] [produtos]
#include "Ambiente.h"
#include "ApoioBench.h"
#include "ConjuntoDados.h"
#include "Esquema.h"
#include "Globais.h"
#include "TDmProduto.h"
#include "TFrmProdutos.h"
#include "TFuncoesPAF.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <functional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <memory>
#include <random>

namespace {

using bench::conecta;

// Names made of a dish, a detail and a number, so that sorting has real work to do and a
// word like "FRANGO" picks out a slice of the catalogue.
QString nome(std::mt19937& gerador, int i)
{
    static const char* pratos[] = {"FRANGO", "PICANHA", "FILÉ", "PEIXE", "CAMARÃO", "MASSA", "SALADA", "SOPA",
                                   "PASTEL", "SUCO", "CERVEJA", "REFRIGERANTE", "ÁGUA", "CAFÉ", "PUDIM", "SORVETE"};
    static const char* detalhes[] = {"GRELHADO", "À PARMEGIANA", "NA CHAPA", "AO MOLHO", "C/ FRITAS", "LATA 350 ML",
                                     "DA CASA", "INTEGRAL", "LIGHT", "DA SEMANA", "DO DIA", "TRADICIONAL"};
    std::uniform_int_distribution<int> p(0, 15), d(0, 11);
    return QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(pratos[p(gerador)]), QString::fromUtf8(detalhes[d(gerador)])).arg(i);
}

// One transaction, one prepared insert per table, reused for every row.
void semeia(ConexaoBD& c, int quantos)
{
    std::mt19937 gerador(20240601);
    std::uniform_real_distribution<double> preco(2.0, 150.0);
    std::uniform_int_distribution<int> estoque(0, 500);
    const QString insereProduto = QStringLiteral(
        "insert into produtos (id, descricao, referencia, ean13, grupo, unidade, clasificacao_fiscal, preco_compra, "
        "preco_venda, tipoprod, ativo, codigo_ncm, edita_desc_ped, ippt, iat, aliquota_icms, bens_consumo, "
        "prod_componente, produto_pai) "
        "values (:id, :descricao, :referencia, :ean, 1, 'UN', 1, 1, :preco, 0, 'T', '21069090', 'F', 'T', 'T', 18, "
        "'N', 'N', 'F')");
    const QString insereEstoque =
        QStringLiteral("insert into estoque (id, idempresa, idproduto, quantidade) values (:id, 1, :produto, :quant)");
    c.iniciaTransacao();
    for (int i = 1; i <= quantos; ++i) {
        const int id = 1000 + i;
        c.executa(insereProduto, {{QStringLiteral("id"), id},
                                  {QStringLiteral("descricao"), nome(gerador, i)},
                                  {QStringLiteral("referencia"), QStringLiteral("R%1").arg(id)},
                                  {QStringLiteral("ean"), QStringLiteral("%1").arg(id, 13, 10, QLatin1Char('0'))},
                                  {QStringLiteral("preco"), std::round(preco(gerador) * 100) / 100}});
        c.executa(insereEstoque, {{QStringLiteral("id"), 1000 + i},
                                  {QStringLiteral("produto"), id},
                                  {QStringLiteral("quant"), double(estoque(gerador))}});
    }
    c.confirmaTransacao();
}

struct Medida {
    double ms = 0;
    double melhor = 1e300;
    double comandos = 0;
    int linhas = 0;
};

template <class F>
Medida mede(ConexaoBD& c, int vezes, F&& f)
{
    Medida m;
    for (int i = 0; i < vezes; ++i) {
        const qint64 antes = c.comandosExecutados();
        QElapsedTimer t;
        t.start();
        m.linhas = f();
        const double ms = t.nsecsElapsed() / 1e6;
        m.ms += ms;
        m.melhor = std::min(m.melhor, ms);
        m.comandos += double(c.comandosExecutados() - antes);
    }
    m.ms /= vezes;
    m.comandos /= vezes;
    return m;
}

// Peak resident memory since the last reset, in MB (Linux: VmHWM, reset through clear_refs).
void zeraPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// A memory figure of /proc/self/status ("VmHWM", "VmRSS") in MB.
double estadoMB(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefixo = QByteArray(campo) + ':';
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(prefixo))
            return l.mid(prefixo.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
double picoMB() { return estadoMB("VmHWM"); }
double residenteMB() { return estadoMB("VmRSS"); }

void linha(const QString& motor, const char* operacao, const Medida& m)
{
    // Padded as text, not bytes: the names carry accents.
    std::printf("| %s | %s | %7d | %9.1f | %9.1f | %5.0f |\n", motor.leftJustified(8).toUtf8().constData(),
                QString::fromUtf8(operacao).leftJustified(34).toUtf8().constData(), m.linhas, m.ms, m.melhor, m.comandos);
    std::fflush(stdout);
}

struct Caminho { const char* nome; int lote; bool servidor; };
const Caminho Caminhos[] = {{"sob demanda", TFrmProdutos::LoteConsulta, true}, {"todas", 0, false}};

void mede(const QString& motor, const QString& banco, const QString& usuario, const QString& senha, int repeticoes,
          const Caminho& p)
{
    auto dados = conecta(banco, usuario, senha);
    gConexaoDados = gConexaoRetaguarda = dados.get();
    IDEmpresaAtual = 1;
    TDmProduto produto;
    TFrmProdutos janela;
    janela.show();
    (void)QTest::qWaitForWindowExposed(&janela);
    QTableView* grade = janela.GridProdutos;

    // F2 runs the search; the results are on screen once the grid has painted them.
    auto busca = [&](int modo, const QString& texto) {
        janela.RadioTipo->opcao(modo)->setChecked(true);
        janela.Edtlocalizar->setText(texto);
        janela.Edtlocalizar->setFocus();
        QTest::keyClick(janela.Edtlocalizar, Qt::Key_F2);
        QApplication::processEvents();
        grade->viewport()->repaint();
        return grade->model()->rowCount();
    };
    auto titulo = [&](int coluna) {
        QHeaderView* h = grade->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2));
        QApplication::processEvents();
        grade->viewport()->repaint();
        return grade->model()->rowCount();
    };

    // Memory of one search of every product: the peak while it runs above what was held before
    // (the freed heap handed back first, so one path's leftovers do not hide the other's).
    auto memoria = [&](const char* operacao, const std::function<void()>& f) {
        janela.CdsConsulta->fecha();
        QApplication::processEvents();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        const double antes = residenteMB();
        zeraPico();
        f();
        std::printf("| %s | %s | pico de memória: %.1f MB acima de %.1f MB |\n", motor.leftJustified(8).toUtf8().constData(),
                    QString::fromUtf8(operacao).leftJustified(34).toUtf8().constData(), picoMB() - antes, antes);
        std::fflush(stdout);
    };

    {
        const QString sufixo = QStringLiteral(" [%1]").arg(QString::fromUtf8(p.nome));
        auto nomeOp = [&](const char* op) { return (QString::fromUtf8(op) + sufixo).toUtf8(); };
        janela.CdsConsulta->fecha();
        janela.CdsConsulta->defineLote(p.lote);
        janela.CdsConsulta->removeIndices();
        janela.ordenaNoServidor = p.servidor;
        janela.vOldOrder.clear();

        memoria(nomeOp("F2, texto vazio (todos)").constData(), [&] { busca(TFrmProdutos::PorDescricao, {}); });
        if (p.lote > 0)
            memoria(nomeOp("F2 e rolar até o fim").constData(), [&] {
                busca(TFrmProdutos::PorDescricao, {});
                janela.CdsConsulta->buscaTodas();
            });

        linha(motor, nomeOp("F2, texto vazio (todos)").constData(),
              mede(*dados, repeticoes, [&] { return busca(TFrmProdutos::PorDescricao, {}); }));
        linha(motor, nomeOp("F2, descrição \"frango grelhado\"").constData(),
              mede(*dados, repeticoes, [&] { return busca(TFrmProdutos::PorDescricao, QStringLiteral("frango grelhado")); }));
        linha(motor, nomeOp("F2, referência \"R5000\"").constData(),
              mede(*dados, repeticoes, [&] { return busca(TFrmProdutos::PorReferencia, QStringLiteral("R5000")); }));
        linha(motor, nomeOp("F2, código 51000").constData(),
              mede(*dados, repeticoes, [&] { return busca(TFrmProdutos::PorCodigo, QStringLiteral("51000")); }));

        // Each click alternates ascending and descending, so every run sorts for real.
        busca(TFrmProdutos::PorDescricao, {});
        linha(motor, nomeOp("título \"Descrição\"").constData(), mede(*dados, repeticoes, [&] { return titulo(1); }));
        linha(motor, nomeOp("título \"Preço Venda\"").constData(), mede(*dados, repeticoes, [&] { return titulo(5); }));
        linha(motor, nomeOp("título \"Código\"").constData(), mede(*dados, repeticoes, [&] { return titulo(11); }));
    }
    janela.close();
    gConexaoDados = gConexaoRetaguarda = nullptr;
}

} // namespace

// Each path runs in a process of its own over the same seeded database, so that the memory
// one leaves behind does not hide what the other takes:
//   bench_produtos [repetições] [produtos]            seeds, then runs the two paths
//   bench_produtos --caminho N <banco> <repetições>   one path (0 on demand, 1 every row)
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFuncoesPAF::CrieInstancia()->gDecimais = 2;
    const QString usuario = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    const QString senha = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("bench"));
    if (argc == 5 && QByteArray(argv[1]) == "--caminho") {
        const Caminho& p = Caminhos[std::clamp(atoi(argv[2]), 0, 1)];
        const QString arquivo = QString::fromLocal8Bit(argv[3]);
        const int repeticoes = std::max(1, atoi(argv[4]));
        DefinePastaPrograma(QFileInfo(arquivo).absolutePath());
        try {
            mede(QStringLiteral("embutido"), arquivo, usuario, senha, repeticoes, p);
            const QString servidor = qEnvironmentVariable("CM_FB_SERVIDOR");
            if (!servidor.isEmpty() && qEnvironmentVariableIsSet("ISC_PASSWORD"))
                mede(QStringLiteral("TCP"), servidor + u':' + arquivo, usuario, senha, repeticoes, p);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "falha: %s\n", e.what());
            return 1;
        }
        TFuncoesPAF::DestruaInstancia();
        return 0;
    }

    const int repeticoes = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int produtos = argc > 2 ? std::max(1, atoi(argv[2])) : 100000;
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/cm-bench-XXXXXX"));
    // The server reads the file as its own user.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    DefinePastaPrograma(pasta.path());
    const QString arquivo = pasta.filePath(QStringLiteral("bench.fdb"));
    try {
        CriaBancoInstalacao(arquivo, usuario, senha, true);
        QElapsedTimer t;
        t.start();
        {
            auto semeador = conecta(arquivo, usuario, senha);
            semeia(*semeador, produtos);
        }
        std::printf("Consulta de produtos sobre %d produtos (+43 da demonstração), cada um com estoque da empresa 1.\n"
                    "Semeadura: %.1f s (uma transação, inserções preparadas).\n"
                    "ms por execução (média de %d e melhor), do F2 ou do clique até a grade pintada; comandos SQL.\n"
                    "[sob demanda]: %d linhas na abertura, o resto ao rolar; título ordena no servidor.\n"
                    "[todas]: todas as linhas na abertura; título ordena em memória. Cada um num processo.\n\n",
                    produtos, t.elapsed() / 1000.0, repeticoes, int(TFrmProdutos::LoteConsulta));
        std::printf("| motor    | operação                           | linhas  | média ms  | melhor ms | cmds  |\n");
        std::printf("|----------|------------------------------------|---------|-----------|-----------|-------|\n");
        std::fflush(stdout);
        if (qEnvironmentVariable("CM_FB_SERVIDOR").isEmpty() || !qEnvironmentVariableIsSet("ISC_PASSWORD"))
            std::printf("(sem CM_FB_SERVIDOR/ISC_PASSWORD: medição por TCP não feita)\n");
        for (int c = 0; c < 2; ++c) {
            QProcess filho;
            filho.setProcessChannelMode(QProcess::ForwardedChannels);
            filho.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--caminho"), QString::number(c), arquivo, QString::number(repeticoes)});
            if (!filho.waitForFinished(-1) || filho.exitCode() != 0)
                throw ErroBanco(QStringLiteral("a medição do caminho %1 falhou").arg(QString::fromUtf8(Caminhos[c].nome)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "falha: %s\n", e.what());
        return 1;
    }
    TFuncoesPAF::DestruaInstancia();
    return 0;
}
