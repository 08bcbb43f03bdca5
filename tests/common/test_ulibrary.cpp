// Text, number, date, workstation and message-box routines of uLibrary.
#include "Ambiente.h"
#include "Dialogos.h"
#include "uLibrary.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

// Qt Test runs each private slot as a test; a slot named X_data builds a table of rows that slot X
// reads with QFETCH, so X runs once per row.
class TestULibrary : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function: passing an empty QDateTime to DefineAgora clears the fixed
    // time set in dataEHoraAtual.
    void cleanup() { DefineAgora({}); }

    void somenteNumeros_data();
    void somenteNumeros();
    void removeCaracteres_data();
    void removeCaracteres();
    void zerosEsquerda_data();
    void zerosEsquerda();
    void preenche_data();
    void preenche();
    void substituicoes_data();
    void substituicoes();
    void trocaVirgulaPorPonto();
    void formataValor_data();
    void formataValor();
    void embaralhaTexto_data();
    void embaralhaTexto();
    void embaralhaUsaSoOByteBaixo();
    void nomeEstado_data();
    void nomeEstado();

    void arredonda_data();
    void arredonda();
    void arredondaMoeda_data();
    void arredondaMoeda();
    void fatorPercentual_data();
    void fatorPercentual();

    void dataEHoraAtual();
    void ultimoDiaMes_data();
    void ultimoDiaMes();
    void anoBissexto_data();
    void anoBissexto();

    void validaEAN13_data();
    void validaEAN13();
    void validaEmail_data();
    void validaEmail();

    void confirma_data();
    void confirma();
    void caixasSimples_data();
    void caixasSimples();

    void versaoArquivo();
    void ipLocal();
};

void TestULibrary::somenteNumeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("pontuação") << "12.345-6" << "123456";
    QTest::newRow("só letras") << "abc" << "";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("moeda") << "R$ 1.234,56" << "123456";
    QTest::newRow("dígitos de outra escrita") << QString::fromUtf8("1\u0662\u0663") << "1";
    QTest::newRow("sobrescritos") << QString::fromUtf8("x\u00B2+1") << "1";
}

void TestULibrary::somenteNumeros()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(SomenteNumeros(texto), esperado);
}

// RemoveCaracteres deletes each character of one fixed 23-character set and keeps everything else,
// so "R. São João, 12-B" loses only the dot, the comma and the hyphen.
void TestULibrary::removeCaracteres_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("endereço") << QString::fromUtf8("R. São João, 12-B") << QString::fromUtf8("R São João 12B");
    // Each of the 23 on its own must vanish, which gives an empty result.
    QTest::newRow("os 23 da lista")
        << QString::fromUtf8("&.,-/\\()\u00B4`^~\"\u00AA\u00BA\u00B9\u00B2{}[]?;") << "";
    // The same set placed between letters checks that removing a character never takes its
    // neighbours with it.
    QTest::newRow("lista entre letras")
        << QString::fromUtf8("a&b.c,d-e/f\\g(h)i\u00B4j`k^l~m\"n\u00AAo\u00BAp\u00B9q\u00B2r{s}t[u]v?w;x")
        << "abcdefghijklmnopqrstuvwx";
    QTest::newRow("acentos e espaços passam") << QString::fromUtf8("Pão de Açúcar 123 ÀÉÎÕÜ ç")
                                              << QString::fromUtf8("Pão de Açúcar 123 ÀÉÎÕÜ ç");
    QTest::newRow("fora da lista passam") << "'!:*@#%+=<>|_$" << "'!:*@#%+=<>|_$";
    // A removable character at index 0 is tested separately from the ones in the middle.
    QTest::newRow("primeiro caractere removível") << ".A" << "A";
    // Superscript three sits next to superscript one and two but is not in the set, so it stays.
    QTest::newRow("sobrescrito três não está na lista") << QString::fromUtf8("m\u00B3") << QString::fromUtf8("m\u00B3");
}

void TestULibrary::removeCaracteres()
{
    QFETCH(QString, texto);
    QFETCH(QString, esperado);
    QCOMPARE(RemoveCaracteres(texto), esperado);
}

// ZerosEsquerda trims outer blanks and then pads with zeros on the left up to the width, but never
// cuts: " 42 " at width 5 becomes "42" and then "00042", and a longer text comes back whole.
void TestULibrary::zerosEsquerda_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("aparado e completado") << " 42 " << 5 << "00042";
    QTest::newRow("mais longo volta inteiro") << "1234567" << 5 << "1234567";
    QTest::newRow("exato") << "12345" << 5 << "12345";
    QTest::newRow("vazio") << "" << 3 << "000";
    QTest::newRow("largura zero") << "7" << 0 << "7";
    // Trimming touches only the ends, so the inner blank in "1 2" stays and the result is "001 2".
    QTest::newRow("espaço interno fica") << "1 2" << 5 << "001 2";
}

void TestULibrary::zerosEsquerda()
{
    QFETCH(QString, texto);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(ZerosEsquerda(texto, largura), esperado);
}

// One table drives both fill routines. lado 0 pads on the left and 1 pads on the right. Any other
// value, negative ones included, returns the text unchanged. A longer text is never cut, and
// nothing is trimmed, so " x" padded right to 3 gives " x ".
void TestULibrary::preenche_data()
{
    QTest::addColumn<bool>("sublinhado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("lado");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("espaços à esquerda") << false << "ab" << 0 << 5 << "   ab";
    QTest::newRow("espaços à direita") << false << "ab" << 1 << 5 << "ab   ";
    QTest::newRow("outro lado não mexe") << false << "ab" << 2 << 5 << "ab";
    QTest::newRow("lado negativo não mexe") << false << "ab" << -1 << 5 << "ab";
    QTest::newRow("mais longo inteiro") << false << "abcdef" << 0 << 3 << "abcdef";
    QTest::newRow("não apara") << false << " x" << 1 << 3 << " x ";
    QTest::newRow("sublinhado à esquerda") << true << "ab" << 0 << 4 << "__ab";
    QTest::newRow("sublinhado à direita") << true << "ab" << 1 << 4 << "ab__";
    QTest::newRow("sublinhado outro lado") << true << "ab" << 3 << 4 << "ab";
    QTest::newRow("sublinhado vazio") << true << "" << 1 << 3 << "___";
}

void TestULibrary::preenche()
{
    QFETCH(bool, sublinhado);
    QFETCH(QString, texto);
    QFETCH(int, lado);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    // The sublinhado column picks the routine, so both routines share the lado and width rules
    // above.
    QCOMPARE(sublinhado ? PreencheSublinhado(texto, lado, largura) : PreencheEspacos(texto, lado, largura),
             esperado);
}

// Every occurrence of the character is replaced by a string of any length; an empty substitute
// deletes it. Matching is exact, so in "ação" only ç changes and ã stays.
void TestULibrary::substituicoes_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QChar>("caractere");
    QTest::addColumn<QString>("substituto");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("por texto maior") << "a-b-c" << QChar(u'-') << "--" << "a--b--c";
    QTest::newRow("ausente") << "abc" << QChar(u'x') << "y" << "abc";
    QTest::newRow("por vazio") << "a b c" << QChar(u' ') << "" << "abc";
    QTest::newRow("acentuado") << QString::fromUtf8("ação") << QChar(u'\u00E7') << "c" << QString::fromUtf8("acão");
}

void TestULibrary::substituicoes()
{
    QFETCH(QString, texto);
    QFETCH(QChar, caractere);
    QFETCH(QString, substituto);
    QFETCH(QString, esperado);
    QCOMPARE(SubstituiCaractere(texto, caractere, substituto), esperado);
}

// Every comma becomes a dot, with no handling of thousands: "1.234,56" gives "1.234.56". An empty
// input gives an empty result.
void TestULibrary::trocaVirgulaPorPonto()
{
    QCOMPARE(TrocaVirgulaPorPonto(QStringLiteral("1,5,0")), QStringLiteral("1.5.0"));
    QCOMPARE(TrocaVirgulaPorPonto(QStringLiteral("1.234,56")), QStringLiteral("1.234.56"));
    QCOMPARE(TrocaVirgulaPorPonto(QString()), QString());
}

// FormataValor right-aligns in at least the given width, using a comma as decimal mark and no
// grouping, so 1e6 at width 8 takes 10 characters. Ties exact in binary round away from zero
// (0.125 gives 0,13 and 2.5 gives 3). 2.675 is stored just below the half, so it gives 2,67.
// -0.001 becomes 0,00 with no minus sign.
void TestULibrary::formataValor_data()
{
    QTest::addColumn<int>("largura");
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("vírgula e espaços") << 10 << 2 << 1234.5 << "   1234,50";
    QTest::newRow("sem separador de milhar") << 8 << 2 << 1e6 << "1000000,00";
    QTest::newRow("negativo") << 0 << 2 << -1.5 << "-1,50";
    QTest::newRow("sem decimais, meio para cima") << 6 << 0 << 2.5 << "     3";
    QTest::newRow("empate exato sobe") << 1 << 2 << 0.125 << "0,13";
    QTest::newRow("binário abaixo do meio") << 1 << 2 << 2.675 << "2,67";
    QTest::newRow("três decimais") << 7 << 3 << 0.5 << "  0,500";
    QTest::newRow("negativo que vira zero") << 0 << 2 << -0.001 << "0,00";
}

void TestULibrary::formataValor()
{
    QFETCH(int, largura);
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(QString, esperado);
    QCOMPARE(FormataValor(largura, decimais, valor), esperado);
}

void TestULibrary::embaralhaTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("chave");
    // Every code from 0 to 255, so the XOR rule and the round trip are checked over the whole
    // one-byte range.
    QString todos;
    for (int i = 0; i < 256; ++i)
        todos += QChar(char16_t(i));
    QTest::newRow("senha") << "Senha123" << 0x5A;
    QTest::newRow("acentos e ÿ") << QString::fromUtf8("Ação ÿ") << 0xFF;
    QTest::newRow("vazio") << "" << 7;
    QTest::newRow("todos os 256 códigos") << todos << 0xA5;
    // A zero key must give back the text unchanged, which the per-character XOR check below
    // enforces.
    QTest::newRow("chave zero") << "abc" << 0;
}

void TestULibrary::embaralhaTexto()
{
    QFETCH(QString, texto);
    QFETCH(int, chave);
    // The row's int key is cut to one byte; every row's key already fits.
    const QString embaralhado = EmbaralhaTexto(texto, quint8(chave));
    QCOMPARE(embaralhado.size(), texto.size());
    // Each output character must equal the input code XOR the key, at the same position and with
    // the same length.
    for (qsizetype i = 0; i < texto.size(); ++i)
        QCOMPARE(embaralhado[i].unicode(), char16_t(texto[i].unicode() ^ chave));
    // A second pass with the same key restores the input; this holds only because every code in
    // these rows is at most 255.
    QCOMPARE(EmbaralhaTexto(embaralhado, quint8(chave)), texto);
}

void TestULibrary::embaralhaUsaSoOByteBaixo()
{
    // Codes above 255 lose their high byte, so the round trip does not hold for them.
    const QString euro = QString::fromUtf8("\u20AC");   // 0x20AC
    // 0x20AC keeps only its low byte 0xAC, and 0xAC XOR 0x01 is 0xAD, a single character.
    QCOMPARE(EmbaralhaTexto(euro, 0x01), QString(QChar(char16_t(0xAD))));
    // The second pass yields 0xAC, not 0x20AC, so the euro sign is lost.
    QVERIFY(EmbaralhaTexto(EmbaralhaTexto(euro, 0x01), 0x01) != euro);
}

// NomeEstado maps each of the 27 two-letter codes to an upper-case name without accents. The
// lookup is exact: lower case, an unknown code, an empty text or a trailing blank all give an
// empty string.
void TestULibrary::nomeEstado_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("nome");
    const char* tabela[][2] = {
        {"AM", "AMAZONAS"}, {"AC", "ACRE"}, {"RR", "RORAIMA"}, {"RO", "RONDONIA"},
        {"RN", "RIO GRANDE DO NORTE"}, {"RS", "RIO GRANDE DO SUL"}, {"GO", "GOIAS"},
        {"MG", "MINAS GERAIS"}, {"RJ", "RIO DE JANEIRO"}, {"SP", "SAO PAULO"},
        {"ES", "ESPIRITO SANTO"}, {"BA", "BAHIA"}, {"CE", "CEARA"}, {"MT", "MATO GROSSO"},
        {"AP", "AMAPA"}, {"MS", "MATO GROSSO DO SUL"}, {"TO", "TOCANTIS"}, {"SE", "SERGIPE"},
        {"PE", "PERNAMBUCO"}, {"MA", "MARANHAO"}, {"PI", "PIAUI"}, {"PR", "PARANA"},
        {"PA", "PARA"}, {"DF", "DISTRITO FEDERAL"}, {"AL", "ALAGOAS"}, {"PB", "PARAIBA"},
        {"SC", "SANTA CATARINA"},
    };
    // Each row is named after its code, so a failure reports the state that broke.
    for (const auto& linha : tabela)
        QTest::newRow(linha[0]) << QString::fromLatin1(linha[0]) << QString::fromLatin1(linha[1]);
    QTest::newRow("minúsculas") << "sp" << "";
    QTest::newRow("desconhecido") << "XX" << "";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("com espaço") << "SP " << "";
}

void TestULibrary::nomeEstado()
{
    QFETCH(QString, uf);
    QFETCH(QString, nome);
    QCOMPARE(NomeEstado(uf), nome);
}

// Arredonda rounds to even when the value is a half, within a small tolerance. Because of that
// tolerance, binary values stored just off the half still count as halves. It also differs from
// ArredondaMoeda and FormataValor on values such as 2.675.
void TestULibrary::arredonda_data()
{
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    // Exact halves go to the even digit.
    QTest::newRow("meio, par fica") << 2 << 2.345 << 2.34;
    QTest::newRow("meio, ímpar sobe") << 2 << 2.355 << 2.36;
    // 2.675 is stored slightly below the half but still counts as one, so the odd 7 rounds up to
    // 2.68; ArredondaMoeda gives 2.67 for the same input.
    QTest::newRow("meio binário abaixo, ímpar sobe") << 2 << 2.675 << 2.68;
    QTest::newRow("meio binário acima, par fica") << 2 << 2.665 << 2.66;
    // 1.005 is a half whose kept digit 0 is even, so it stays at 1.00, while 1.015 goes up to
    // 1.02.
    QTest::newRow("1,005") << 2 << 1.005 << 1.0;
    QTest::newRow("1,015") << 2 << 1.015 << 1.02;
    QTest::newRow("0,285") << 2 << 0.285 << 0.28;
    // With zero decimals the even rule gives 0.5 to 0, 1.5 to 2 and 2.5 to 2.
    QTest::newRow("inteiro 0,5") << 0 << 0.5 << 0.0;
    QTest::newRow("inteiro 1,5") << 0 << 1.5 << 2.0;
    QTest::newRow("inteiro 2,5") << 0 << 2.5 << 2.0;
    QTest::newRow("quatro decimais, meio par") << 4 << 0.12345 << 0.1234;
    QTest::newRow("quatro decimais, meio ímpar") << 4 << 0.12355 << 0.1236;
    // Negatives mirror positives: the sign does not change which digit is even.
    QTest::newRow("negativo par") << 2 << -2.345 << -2.34;
    QTest::newRow("negativo ímpar") << 2 << -2.355 << -2.36;
    // The tolerance: within 0.00001 of a unit of the last kept digit is still an exact half.
    QTest::newRow("ruído acima do meio") << 2 << 2.3450000001 << 2.34;
    // At two decimals a unit is 0.01, so the window is 1e-7. 2.34500002 is 2e-8 above the half and
    // still rounds to the even 2.34.
    QTest::newRow("2e-6 acima ainda é meio") << 2 << 2.34500002 << 2.34;
    // 2.3450002 is 2e-7 above the half, outside the window, so it rounds up to 2.35.
    QTest::newRow("2e-5 acima já sobe") << 2 << 2.3450002 << 2.35;
    // 2.35499999 is 1e-8 below the half, so it is treated as a half and the odd 5 goes up to 2.36.
    QTest::newRow("1e-6 abaixo ainda é meio") << 2 << 2.35499999 << 2.36;
    // 2.3549998 is 2e-7 below the half, outside the window, so it rounds down to 2.35.
    QTest::newRow("2e-5 abaixo já desce") << 2 << 2.3549998 << 2.35;
    QTest::newRow("abaixo do meio") << 2 << 2.3449 << 2.34;
    QTest::newRow("acima do meio") << 2 << 2.34501 << 2.35;
    // Rounding can carry into the integer part: 2.9999999 becomes 3.0.
    QTest::newRow("quase inteiro") << 2 << 2.9999999 << 3.0;
    QTest::newRow("três decimais") << 3 << 1.0015 << 1.002;
    QTest::newRow("zero") << 2 << 0.0 << 0.0;
    // The result carries at most 4 decimals.
    QTest::newRow("seis decimais viram quatro") << 6 << 1.23456789 << 1.2346;
}

void TestULibrary::arredonda()
{
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(double, esperado);
    const double r = Arredonda(decimais, valor);
    QCOMPARE(r, esperado);
    // Exactly the 4-decimal fixed-point value, not something next to it.
    QCOMPARE(r, double(std::llround(r * 10000.0)) / 10000.0);
}

// ArredondaMoeda takes exact binary ties away from zero, so 0.125 gives 0.13 and -0.125 gives
// -0.13. It works on the stored value, so 2.675, held just below the half, gives 2.67.
void TestULibrary::arredondaMoeda_data()
{
    QTest::addColumn<int>("decimais");
    QTest::addColumn<double>("valor");
    QTest::addColumn<double>("esperado");
    QTest::newRow("empate exato sobe") << 2 << 0.125 << 0.13;
    QTest::newRow("empate negativo se afasta do zero") << 2 << -0.125 << -0.13;
    QTest::newRow("binário abaixo do meio") << 2 << 2.675 << 2.67;
    QTest::newRow("sem decimais") << 0 << 2.5 << 3.0;
    QTest::newRow("três decimais") << 3 << 1.23456 << 1.235;
}

void TestULibrary::arredondaMoeda()
{
    QFETCH(int, decimais);
    QFETCH(double, valor);
    QFETCH(double, esperado);
    QCOMPARE(ArredondaMoeda(decimais, valor), esperado);
}

// "P" gives 1 + p/100 and "N" gives 1 − p/100, so "P" with -20 gives 0.8 and "N" with 100 gives 0.
// The type is compared case-sensitively; any other value, including "" and "p", yields 0.
void TestULibrary::fatorPercentual_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<double>("percentual");
    QTest::addColumn<double>("esperado");
    QTest::newRow("acréscimo") << "P" << 10.0 << 1.1;
    QTest::newRow("desconto") << "N" << 10.0 << 0.9;
    QTest::newRow("acréscimo zero") << "P" << 0.0 << 1.0;
    QTest::newRow("desconto total") << "N" << 100.0 << 0.0;
    QTest::newRow("acréscimo negativo") << "P" << -20.0 << 0.8;
    QTest::newRow("outro tipo") << "X" << 10.0 << 0.0;
    QTest::newRow("vazio") << "" << 10.0 << 0.0;
    QTest::newRow("minúscula") << "p" << 10.0 << 0.0;
}

void TestULibrary::fatorPercentual()
{
    QFETCH(QString, tipo);
    QFETCH(double, percentual);
    QFETCH(double, esperado);
    QCOMPARE(FatorPercentual(tipo, percentual), esperado);
}

void TestULibrary::dataEHoraAtual()
{
    // With the clock fixed, DataAtual keeps the date at 00:00. HoraAtual keeps the time with
    // milliseconds but puts it on 1899-12-30, the same day DiaZero returns.
    DefineAgora(QDateTime(QDate(2026, 12, 14), QTime(10, 20, 30, 250)));
    QCOMPARE(DataAtual(), QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
    QCOMPARE(HoraAtual(), QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30, 250)));
    QCOMPARE(DiaZero(), QDate(1899, 12, 30));
}

// UltimoDiaMes moves to the last day of the month and keeps the time of day. The Gregorian rule
// applies: 1900 is divisible by 100 but not 400, so February ends on the 28th, while 2000 has the
// 29th.
void TestULibrary::ultimoDiaMes_data()
{
    QTest::addColumn<QDateTime>("data");
    QTest::addColumn<QDateTime>("esperado");
    QTest::newRow("fevereiro bissexto") << QDateTime(QDate(2024, 2, 10), QTime(13, 45))
                                        << QDateTime(QDate(2024, 2, 29), QTime(13, 45));
    QTest::newRow("1900 não é bissexto") << QDateTime(QDate(1900, 2, 1), QTime(0, 0))
                                         << QDateTime(QDate(1900, 2, 28), QTime(0, 0));
    QTest::newRow("2000 é bissexto") << QDateTime(QDate(2000, 2, 15), QTime(8, 0))
                                     << QDateTime(QDate(2000, 2, 29), QTime(8, 0));
    QTest::newRow("último dia") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))
                                << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59));
    QTest::newRow("abril") << QDateTime(QDate(2026, 4, 5), QTime(1, 2, 3))
                           << QDateTime(QDate(2026, 4, 30), QTime(1, 2, 3));
}

void TestULibrary::ultimoDiaMes()
{
    QFETCH(QDateTime, data);
    QFETCH(QDateTime, esperado);
    QCOMPARE(UltimoDiaMes(data), esperado);
}

void TestULibrary::anoBissexto_data()
{
    QTest::addColumn<int>("ano");
    QTest::addColumn<bool>("bissexto");
    QTest::newRow("2024") << 2024 << true;
    QTest::newRow("2023") << 2023 << false;
    QTest::newRow("1900") << 1900 << false;
    QTest::newRow("2000") << 2000 << true;
    QTest::newRow("2100") << 2100 << false;
    QTest::newRow("2400") << 2400 << true;
}

void TestULibrary::anoBissexto()
{
    QFETCH(int, ano);
    QFETCH(bool, bissexto);
    // AnoBissexto takes a QDateTime and judges only its year; the rows cover 2100 (not leap) and
    // 2400 (leap).
    QCOMPARE(AnoBissexto(QDateTime(QDate(ano, 3, 1), QTime(12, 0))), bissexto);
}

// Valid means exactly 13 digits with a matching check digit. In 4006381333931 the first twelve
// digits, weighted 1,3,1,3,…, sum to 89, and the final 1 brings the total to 90, a multiple of 10.
// All zeros sum to 0 and pass. A leading blank is not trimmed, so it fails.
void TestULibrary::validaEAN13_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("valido");
    QTest::newRow("válido 1") << "4006381333931" << true;
    QTest::newRow("válido 2") << "5901234123457" << true;
    QTest::newRow("válido Brasil") << "7894900011517" << true;
    QTest::newRow("zeros") << "0000000000000" << true;
    QTest::newRow("dígito errado") << "4006381333932" << false;
    QTest::newRow("dígitos trocados") << "4006381339331" << false;
    QTest::newRow("12 dígitos") << "400638133393" << false;
    QTest::newRow("14 dígitos") << "40063813339310" << false;
    QTest::newRow("letra") << "400638133393A" << false;
    QTest::newRow("espaço") << " 400638133393" << false;
    QTest::newRow("vazio") << "" << false;
}

void TestULibrary::validaEAN13()
{
    QFETCH(QString, codigo);
    QFETCH(bool, valido);
    QCOMPARE(ValidaEAN13(codigo), valido);
}

// Rows fix the accepted shape of an address. The local part is at most 64 characters, with no
// leading, trailing or doubled dots. The domain has dot-separated labels that are not empty and do
// not start or end with a hyphen, and the last label has two or more letters. Blanks, accents, a
// second @ and surrounding whitespace are all rejected.
void TestULibrary::validaEmail_data()
{
    QTest::addColumn<QString>("endereco");
    QTest::addColumn<bool>("valido");
    QTest::newRow("simples") << "fulano@empresa.com.br" << true;
    QTest::newRow("pontos e mais") << "a.b+c@sub.dominio.com" << true;
    QTest::newRow("hífen e sublinhado") << "x_y-z@d-1.io" << true;
    QTest::newRow("maiúsculas") << "A@B.CO" << true;
    // 64 characters before the @ are accepted and 65 are rejected, which fixes the limit exactly.
    QTest::newRow("local de 64") << QString(64, u'a') + "@x.com" << true;
    QTest::newRow("local de 65") << QString(65, u'a') + "@x.com" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("sem arroba") << "fulano" << false;
    QTest::newRow("sem domínio") << "fulano@" << false;
    QTest::newRow("sem local") << "@empresa.com" << false;
    QTest::newRow("domínio sem ponto") << "fulano@empresa" << false;
    QTest::newRow("espaço") << "ful ano@empresa.com" << false;
    QTest::newRow("duas arrobas") << "fulano@@empresa.com" << false;
    QTest::newRow("arroba no domínio") << "a@b@c.com" << false;
    QTest::newRow("ponto inicial") << ".fulano@empresa.com" << false;
    QTest::newRow("ponto final do local") << "fulano.@empresa.com" << false;
    QTest::newRow("pontos seguidos") << "ful..ano@empresa.com" << false;
    QTest::newRow("rótulo vazio") << "fulano@empresa..com" << false;
    QTest::newRow("rótulo começa com hífen") << "fulano@-empresa.com" << false;
    QTest::newRow("rótulo termina com hífen") << "fulano@empresa-.com" << false;
    QTest::newRow("tld de uma letra") << "fulano@empresa.c" << false;
    QTest::newRow("tld com dígito") << "fulano@empresa.c0m" << false;
    QTest::newRow("domínio termina em ponto") << "fulano@empresa.com." << false;
    QTest::newRow("acento") << QString::fromUtf8("joão@empresa.com") << false;
    QTest::newRow("espaço à volta") << " fulano@empresa.com" << false;
}

void TestULibrary::validaEmail()
{
    QFETCH(QString, endereco);
    QFETCH(bool, valido);
    QCOMPARE(ValidaEmail(endereco), valido);
}

void TestULibrary::confirma_data()
{
    QTest::addColumn<bool>("simPrimeiro");
    // With -1 no answer is scripted, so the dialog returns its default button.
    QTest::addColumn<int>("resposta");   // -1: Enter on the default button
    QTest::addColumn<bool>("esperado");
    QTest::addColumn<int>("padrao");
    // simPrimeiro decides which button is the default: Nao when false, Sim when true; padrao
    // records the expected one.
    QTest::newRow("não primeiro, Enter") << false << -1 << false << int(RespostaDialogo::Nao);
    QTest::newRow("sim primeiro, Enter") << true << -1 << true << int(RespostaDialogo::Sim);
    QTest::newRow("não primeiro, escolhe Sim") << false << int(RespostaDialogo::Sim) << true
                                               << int(RespostaDialogo::Nao);
    QTest::newRow("sim primeiro, escolhe Não") << true << int(RespostaDialogo::Nao) << false
                                               << int(RespostaDialogo::Sim);
}

void TestULibrary::confirma()
{
    QFETCH(bool, simPrimeiro);
    QFETCH(int, resposta);
    QFETCH(bool, esperado);
    QFETCH(int, padrao);
    // While dialogos exists, every box shown is recorded in registros(), and responde sets the
    // answer the box returns.
    DialogosRoteirizados dialogos;
    if (resposta >= 0)
        dialogos.responde(RespostaDialogo(resposta));
    QCOMPARE(Confirma(QStringLiteral("Excluir o item?"), simPrimeiro), esperado);
    // Confirma shows exactly one box: title "Confirmação", the question text as given, a question
    // icon and Sim/Não buttons.
    QCOMPARE(dialogos.registros().size(), size_t(1));
    const auto& r = dialogos.registros().front();
    QCOMPARE(r.titulo, QStringLiteral("Confirmação"));
    QCOMPARE(r.texto, QStringLiteral("Excluir o item?"));
    QCOMPARE(r.icone, IconeDialogo::Pergunta);
    QCOMPARE(r.botoes, BotoesDialogo::SimNao);
    QCOMPARE(int(r.padrao), padrao);
}

void TestULibrary::caixasSimples_data()
{
    QTest::addColumn<int>("qual");
    QTest::addColumn<int>("icone");
    QTest::newRow("Aviso") << 0 << int(IconeDialogo::Aviso);
    QTest::newRow("Informacao") << 1 << int(IconeDialogo::Informacao);
    QTest::newRow("Erro") << 2 << int(IconeDialogo::Erro);
}

void TestULibrary::caixasSimples()
{
    QFETCH(int, qual);
    QFETCH(int, icone);
    DialogosRoteirizados dialogos;
    const QString titulo = QStringLiteral("Mesas");
    const QString texto = QStringLiteral("Mesa não encontrada!");
    // qual 0, 1 and 2 call Aviso, Informacao and Erro; 2 reaches the default branch.
    switch (qual) {
    case 0: Aviso(titulo, texto); break;
    case 1: Informacao(titulo, texto); break;
    default: Erro(titulo, texto); break;
    }
    // Each routine shows one OK-only box with the given title and text; only the icon differs.
    QCOMPARE(dialogos.registros().size(), size_t(1));
    const auto& r = dialogos.registros().front();
    QCOMPARE(int(r.icone), icone);
    QCOMPARE(r.titulo, titulo);
    QCOMPARE(r.texto, texto);
    QCOMPARE(r.botoes, BotoesDialogo::Ok);
}

void TestULibrary::versaoArquivo()
{
    QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(VersaoArquivo()).hasMatch());
}

// RetornaIPLocal must return a parseable IPv4 address. What else is checked depends on this
// machine's interfaces.
void TestULibrary::ipLocal()
{
    const QString ip = RetornaIPLocal();
    QHostAddress endereco;
    QVERIFY2(endereco.setAddress(ip), qPrintable(ip));
    QCOMPARE(endereco.protocol(), QAbstractSocket::IPv4Protocol);

    bool haOutro = false;
    // Only interfaces that are up, running and not loopback count, and only if they carry an IPv4
    // address that is not loopback.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!f.testFlag(QNetworkInterface::IsUp) || !f.testFlag(QNetworkInterface::IsRunning)
            || f.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const auto& e : i.addressEntries())
            haOutro = haOutro || (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback());
    }
    // With such an address present, the result must be one of the machine's own addresses; without
    // one, it must be exactly 127.0.0.1.
    if (haOutro) {
        // A station with a network reports one of its own addresses, never loopback.
        QVERIFY(!endereco.isLoopback());
        QVERIFY(QNetworkInterface::allAddresses().contains(endereco));
    } else {
        QCOMPARE(ip, QStringLiteral("127.0.0.1"));
    }
}

// Supplies main() with a QCoreApplication and no GUI; the .moc include is needed because Q_OBJECT
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestULibrary)
#include "test_ulibrary.moc"
