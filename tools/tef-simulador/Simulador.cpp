/*
 * Plays the manager's side of a file-based payment exchange: a 20 ms timer calls procura, which
 * takes the request file from the request folder once its closing 999-999 line has arrived,
 * deletes it, optionally copies it to the record folder and passes its text to atende. atende
 * parses the fields, writes the acknowledgement, then takes the next scripted Resposta (or the
 * default) and writes an approval, a decline, a corrupted file or nothing, or defers the approval
 * by timer. Every answer goes through gravaResposta's write-then-rename. conta counts finished
 * requests and, with m_emCurso, decides when terminou is emitted.
 */
#include "Simulador.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTextStream>

namespace {

// The entry of `pasta` named `nome` whatever its case; `pasta`/`nome` when there is none.
QString Arquivo(const QString& pasta, const QString& nome)
{
    // The first directory entry matching the name in any case wins, so the reader and writer need
    // not agree on case.
    const QDir dir(pasta);
    for (const QString& n : dir.entryList(QDir::Files))
        if (n.compare(nome, Qt::CaseInsensitive) == 0)
            return dir.filePath(n);
    return dir.filePath(nome);
}

QString Linha(int campo, int indice, const QString& valor)
{
    // Field and index are zero-padded to three digits: Linha(29, 1, "X") gives "029-001 = X\r\n".
    return QStringLiteral("%1-%2 = ").arg(campo, 3, 10, QChar(u'0')).arg(indice, 3, 10, QChar(u'0')) + valor
        + QStringLiteral("\r\n");
}

void Registra(const QString& texto)
{
    QTextStream out(stdout);
    out << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz ")) << texto << '\n';
    out.flush();
}

} // namespace

bool LeResposta(const QString& texto, Resposta& r)
{
    // Whitespace is collapsed before splitting and the first word is compared in lower case.
    const QStringList p = texto.simplified().split(u' ');
    const QString nome = p.value(0).toLower();
    // Starts from the defaults, so "negado" keeps code 5 and "lento" keeps 3000 ms.
    r = Resposta{};
    if (nome == QLatin1String("aprovado"))
        r.tipo = Resposta::Tipo::Aprovada;
    else if (nome == QLatin1String("negado")) {
        r.tipo = Resposta::Tipo::Negada;
        if (p.size() > 1)
            r.codigo = p[1];
    } else if (nome == QLatin1String("outro"))
        r.tipo = Resposta::Tipo::Outra;
    else if (nome == QLatin1String("mudo"))
        r.tipo = Resposta::Tipo::Muda;
    else if (nome == QLatin1String("lento")) {
        r.tipo = Resposta::Tipo::Lenta;
        bool ok = true;
        if (p.size() > 1)
            r.atrasoMs = p[1].toInt(&ok);
        // A delay that is not a number or is negative fails; this return skips the two-word limit
        // at the end.
        return ok && r.atrasoMs >= 0;
    } else if (nome == QLatin1String("corrompido"))
        r.tipo = Resposta::Tipo::Corrompida;
    else
        return false;
    // Any other word accepts at most one extra word.
    return p.size() <= 2;
}

Simulador::Simulador(OpcoesSimulador opcoes, QObject* parent) : QObject(parent), m_op(std::move(opcoes))
{
    // Every 20 ms the request folder is checked.
    m_relogio.setInterval(20);
    connect(&m_relogio, &QTimer::timeout, this, &Simulador::procura);
}

void Simulador::inicia()
{
    // The folders are created up front so the first polls and answers find them.
    QDir().mkpath(m_op.pastaReq);
    QDir().mkpath(m_op.pastaResp);
    if (!m_op.registro.isEmpty())
        QDir().mkpath(m_op.registro);
    Registra(QStringLiteral("pronto: %1").arg(QDir::toNativeSeparators(m_op.pastaReq)));
    m_relogio.start();
}

void Simulador::procura()
{
    const QString caminho = Arquivo(m_op.pastaReq, QStringLiteral("IntPos.001"));
    QFile f(caminho);
    // A missing or unreadable request waits for the next tick.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    // A request written in place (a cancellation) may still be growing: take it once it is whole.
    if (!bytes.contains("999-999"))
        return;
    // Deleted before answering, so the next tick does not take the same request again.
    QFile::remove(caminho);
    if (!m_op.registro.isEmpty()) {
        // Copies are numbered in the order taken: 0001.txt, 0002.txt and so on.
        QFile copia(QDir(m_op.registro).filePath(QStringLiteral("%1.txt").arg(++m_registradas, 4, 10, QChar(u'0'))));
        if (copia.open(QIODevice::WriteOnly))
            copia.write(bytes);
    }
    atende(QString::fromLatin1(bytes));
}

void Simulador::gravaResposta(const QString& nome, const QByteArray& conteudo)
{
    // Written aside and then renamed, so that the register never reads half an answer.
    const QString temp = QDir(m_op.pastaResp).filePath(QStringLiteral("simulador.tmp"));
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(conteudo);
    f.close();
    // The old answer, whatever its case, is deleted first because QFile::rename does not overwrite
    // an existing file.
    QFile::remove(Arquivo(m_op.pastaResp, nome));
    QFile::rename(temp, QDir(m_op.pastaResp).filePath(nome));
}

QString Simulador::aprovada(const QMap<int, QString>& req, const QString& op, const QString& id)
{
    const QDateTime agora = QDateTime::currentDateTime();
    // A CNC that brings field 012 reuses it; any other request takes the counter and advances it.
    // atende builds this text for each request it answers by script, even when the scripted answer
    // is not an approval, so the counter moves for those too.
    const QString nsu = op == QLatin1String("CNC") && !req.value(12).isEmpty() ? req.value(12) : QString::number(m_op.nsu++);
    const QString valor = req.value(3);
    QString t = Linha(0, 0, op) + Linha(1, 0, id);
    // Field 002 is copied only when the request has it; field 003 only when it is not empty.
    if (req.contains(2))
        t += Linha(2, 0, req.value(2));
    if (!valor.isEmpty())
        t += Linha(3, 0, valor);
    t += Linha(9, 0, QStringLiteral("0")) + Linha(10, 0, m_op.rede) + Linha(10, 4, QStringLiteral("411111"))
        + Linha(11, 0, QStringLiteral("10")) + Linha(12, 0, nsu) + Linha(13, 0, QStringLiteral("A") + nsu)
        + Linha(22, 0, agora.toString(QStringLiteral("ddMMyyyy"))) + Linha(23, 0, agora.toString(QStringLiteral("hhmmss")))
        + Linha(27, 0, QStringLiteral("FIN") + nsu) + Linha(28, 0, QString::number(m_op.linhas));
    for (int i = 1; i <= m_op.linhas; ++i) {
        QString texto;
        switch (i) {
        case 1: texto = QStringLiteral("COMPROVANTE DE PAGAMENTO %1").arg(op); break;
        case 2: texto = QStringLiteral("REDE: %1").arg(m_op.rede); break;
        case 3: texto = QStringLiteral("VALOR: %1").arg(valor); break;
        case 4: texto = QStringLiteral("NSU: %1").arg(nsu); break;
        default: texto = QStringLiteral("LINHA %1").arg(i); break;
        }
        t += Linha(29, i, QStringLiteral("\"%1\"").arg(texto));
    }
    t += Linha(30, 0, QStringLiteral("TRANSACAO APROVADA"));
    // Field 707 repeats the amount unless the option dedicado is set or there is no amount.
    if (!m_op.dedicado && !valor.isEmpty())
        t += Linha(707, 0, valor);
    t += Linha(999, 999, QStringLiteral("0"));
    return t;
}

void Simulador::atende(const QString& texto)
{
    QMap<int, QString> req;
    // Each line's first three characters are the field number and its value starts at column 10,
    // after "NNN-NNN = "; lines that do not start with a number are skipped and only a field's
    // first occurrence is kept, so 029-002 is ignored after 029-001.
    for (QString l : texto.split(u'\n')) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        bool ok = false;
        const int campo = l.left(3).toInt(&ok);
        if (ok && !req.contains(campo))
            req.insert(campo, l.mid(10));
    }
    const QString op = req.value(0).trimmed().toUpper();
    const QString id = req.value(1);
    // The list is compared with the upper-cased operation, so it matches only names written in
    // upper case.
    const bool semStatus = m_op.semStatus.contains(op);
    if (!semStatus)
        gravaResposta(QStringLiteral("INTPOS.STS"), (Linha(0, 0, op) + Linha(1, 0, id) + Linha(999, 999, QStringLiteral("0"))).toLatin1());

    // The check, the confirmation and the undo are answered by the status file alone.
    if (op == QLatin1String("ATV") || op == QLatin1String("CNF") || op == QLatin1String("NCN")) {
        Registra(QStringLiteral("%1 %2%3").arg(op, id, semStatus ? QStringLiteral(" sem status") : QString()));
        conta();
        return;
    }

    // Each answered request consumes one scripted answer; once the script is empty the default
    // applies.
    Resposta r = m_op.padrao;
    if (!m_op.roteiro.empty()) {
        r = m_op.roteiro.front();
        m_op.roteiro.pop_front();
    }
    // Built before the switch so the deferred cases can write the same approval later.
    const QString aprovadaTexto = aprovada(req, op, id);
    switch (r.tipo) {
    case Resposta::Tipo::Aprovada:
        gravaResposta(QStringLiteral("INTPOS.001"), aprovadaTexto.toLatin1());
        Registra(QStringLiteral("%1 %2 aprovado").arg(op, id));
        break;
    case Resposta::Tipo::Negada: {
        const QString t = Linha(0, 0, op) + Linha(1, 0, id) + Linha(9, 0, r.codigo) + Linha(10, 0, m_op.rede)
            + Linha(12, 0, QStringLiteral("999")) + Linha(28, 0, QStringLiteral("1"))
            + Linha(29, 1, QStringLiteral("\"NAO DEVE SER IMPRESSA\"")) + Linha(30, 0, QStringLiteral("TRANSACAO NEGADA"))
            + Linha(999, 999, QStringLiteral("0"));
        gravaResposta(QStringLiteral("INTPOS.001"), t.toLatin1());
        Registra(QStringLiteral("%1 %2 negado %3").arg(op, id, r.codigo));
        break;
    }
    case Resposta::Tipo::Outra: {
        // First an answer left from another request; ours once that one has been taken away.
        QString outra = aprovadaTexto;
        // Prefixing the id with X makes the first answer carry an id that is not the request's.
        outra.replace(Linha(1, 0, id), Linha(1, 0, QStringLiteral("X") + id));
        gravaResposta(QStringLiteral("INTPOS.001"), outra.toLatin1());
        Registra(QStringLiteral("%1 %2 resposta de outra requisição").arg(op, id));
        // m_emCurso keeps conta from emitting terminou while this answer is still pending.
        ++m_emCurso;
        auto* vigia = new QTimer(this);
        vigia->setInterval(20);
        // The timer polls until the reader removes the wrong answer, then writes the real one and
        // counts the request.
        connect(vigia, &QTimer::timeout, this, [this, vigia, aprovadaTexto, op, id]() {
            if (QFile::exists(Arquivo(m_op.pastaResp, QStringLiteral("INTPOS.001"))))
                return;
            vigia->deleteLater();
            vigia->stop();
            gravaResposta(QStringLiteral("INTPOS.001"), aprovadaTexto.toLatin1());
            Registra(QStringLiteral("%1 %2 aprovado depois da outra").arg(op, id));
            --m_emCurso;
            conta();
        });
        vigia->start();
        return;
    }
    // Only the acknowledgement, if any, is written; no answer file follows.
    case Resposta::Tipo::Muda: Registra(QStringLiteral("%1 %2 sem resposta").arg(op, id)); break;
    case Resposta::Tipo::Lenta:
        ++m_emCurso;
        Registra(QStringLiteral("%1 %2 resposta em %3 ms").arg(op, id).arg(r.atrasoMs));
        // With this as context the timer is dropped if the simulator is destroyed first.
        QTimer::singleShot(r.atrasoMs, this, [this, aprovadaTexto, op, id]() {
            gravaResposta(QStringLiteral("INTPOS.001"), aprovadaTexto.toLatin1());
            Registra(QStringLiteral("%1 %2 aprovado com atraso").arg(op, id));
            --m_emCurso;
            conta();
        });
        return;
    case Resposta::Tipo::Corrompida: {
        // Bytes no manager writes: binary, a line without " = ", a huge value, an amount that is no number.
        QByteArray b = (Linha(0, 0, op) + Linha(1, 0, id)).toLatin1();
        // The length is given explicitly because the bytes contain a NUL.
        b += QByteArray("\x00\x01\xff\xfe\r\n", 6);
        b += "lixo sem separador\r\n";
        b += "9\r\n";
        b += (Linha(9, 0, QStringLiteral("0")) + Linha(30, 0, QString(10000, u'x'))).toLatin1();
        b += (Linha(28, 0, QStringLiteral("dois"))).toLatin1();
        b += (Linha(999, 999, QStringLiteral("0"))).toLatin1();
        gravaResposta(QStringLiteral("INTPOS.001"), b);
        Registra(QStringLiteral("%1 %2 corrompido").arg(op, id));
        break;
    }
    }
    // The answers written at once are counted here; deferred ones are counted when they are
    // written.
    conta();
}

void Simulador::conta()
{
    ++m_atendidas;
    // Each request is counted once; terminou is emitted once the limit is reached with nothing
    // pending, and again on every later count.
    if (m_op.requisicoes > 0 && m_atendidas >= m_op.requisicoes && m_emCurso == 0)
        emit terminou();
}
