#pragma once
// Settings file of the INI kind, read and written the way the Windows profile functions do:
// section and key names compared without regard to case, a default on every read, each write
// going to disk at once and touching one key only.
//
// The file is kept in Latin-1 (one byte per character, as the Windows ANSI code page), so
// scrambled values, whose characters span codes 0 to 255, survive a round trip; a character
// beyond Latin-1 is written as '?', as the ANSI functions do. A file that starts with a UTF-8
// byte-order mark (saved by hand in a modern editor) is read and written back as UTF-8.
#include <QString>

class IniArquivo {
public:
    // The longest value a read returns; longer values are cut, as the Windows reader does.
    static constexpr int TamanhoMaximoValor = 2047;

    // `caminho` names the file; an existing file in the same folder whose name differs only in
    // case is used in its place ("configcx.ini" for "ConfigCx.ini").
    explicit IniArquivo(QString caminho);

    // The file actually used (the case-insensitive match when one exists).
    QString caminho() const;
    bool existe() const;

    // Reads: missing file, section or key, or an unreadable file, give `padrao`.
    QString LeTexto(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    // Optional sign and decimal digits only; anything else gives `padrao`.
    int LeInteiro(const QString& secao, const QString& chave, int padrao) const;
    // Read as an integer: non-zero is true.
    bool LeBooleano(const QString& secao, const QString& chave, bool padrao) const;
    // The regional number format (decimal comma under Brazilian settings), no group separators.
    double LeReal(const QString& secao, const QString& chave, double padrao) const;
    bool ExisteSecao(const QString& secao) const;
    bool ExisteChave(const QString& secao, const QString& chave) const;

    // Writes: the file and the section are created when missing; every other line is kept.
    // Throws std::runtime_error (Portuguese text naming the file and key, never the value)
    // when the file cannot be written or cannot be read first (it is then left alone), when
    // the value holds a line break, or when a name is empty or holds '=', ']' or a line break.
    void GravaTexto(const QString& secao, const QString& chave, const QString& valor);
    void GravaInteiro(const QString& secao, const QString& chave, int valor);
    void GravaBooleano(const QString& secao, const QString& chave, bool valor);   // "1" / "0"
    void GravaReal(const QString& secao, const QString& chave, double valor);

private:
    QString m_caminho;
};
