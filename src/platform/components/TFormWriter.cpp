/*
 * Turns a component tree into form text by one recursive walk that appends to a single string.
 * Each object writes its header, its stored properties, its binary blocks and then its nested
 * objects, so the text follows the order of the walk. The root decides what belongs to the file:
 * nested objects and references are checked against its ownership. A value that cannot be written
 * raises EWriteError from deep in the walk, and the caller then gets no partial text.
 */
#include "platform/components/TFormWriter.h"

#include "platform/components/TDefinedProperties_p.h"
#include "platform/core/Exceptions.h"
#include "platform/text/Utf8.h"

#include <charconv>
#include <cmath>

namespace {

// Encoded length of a string piece before the next one goes on a line of its own.
constexpr std::size_t MaxPiece = 64;
// Two digits make a byte, so this is 32 bytes a line; keep it even.
constexpr std::size_t HexDigitsPerLine = 64;

bool IsPrintable(char32_t c)
{
    return c >= 0x20 && c < 0x7F;
}

// Event method names are written without quotes, so they must pass this test: ASCII letters,
// digits and underscores, not starting with a digit, and not empty.
bool IsIdentifier(const std::string& s)
{
    auto start = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (s.empty() || !start(s[0]))
        return false;
    for (char c : s)
        if (!start(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

// Good for one Run, which moves the text out. It keeps a reference to the root, which must outlive
// it.
class Writer {
public:
    explicit Writer(const TComponent& root) : FRoot(root) {}

    std::string Run()
    {
        WriteObject(FRoot, 0);
        return std::move(FOut);
    }

private:
    // Depth sets the indent, two spaces a level; properties and blocks go one level deeper than
    // their object's header.
    void WriteObject(const TComponent& c, int depth)
    {
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        FOut += indent + "object ";
        FOut += c.Name().empty() ? c.ClassName() : c.Name() + ": " + c.ClassName();
        FOut += '\n';
        for (const TPropInfo* p : c.ClassInfo().AllProperties())
            if (p->IsStored(c))
                WriteProperty(c, *p, indent + "  ");
        // DefineProperties only declares the blocks; it changes nothing.
        const qmprint::detail::TDefinedProperties blocks(const_cast<TComponent&>(c));
        for (const auto& block : blocks.Entries())
            if (block.hasData && block.write)
                WriteBinary(block, indent + "  ");
        // The root's component list is flat. A component whose parent is also owned by the root is
        // skipped here and appears only if that parent returns it from GetChildComponents, so the
        // two must agree. One whose parent lies outside the root's components is written directly
        // under the root.
        if (&c == &FRoot) {
            for (const TComponent* owned : FRoot.ComponentList()) {
                const TComponent* parent = owned->GetParentComponent();
                if (!parent || parent == &FRoot || parent->Owner() != &FRoot)
                    WriteObject(*owned, depth + 1);
            }
        } else {
            // A component's children that the root owns (a dataset's declared fields)
            // are written inside it.
            for (const TComponent* child : c.GetChildComponents())
                if (child->Owner() == &FRoot)
                    WriteObject(*child, depth + 1);
        }
        FOut += indent + "end\n";
    }

    void WriteProperty(const TComponent& c, const TPropInfo& p, const std::string& indent)
    {
        const TPropValue value = p.get(c);
        FOut += indent + p.name + " =";
        switch (p.kind) {
        case TPropKind::Integer: FOut += ' ' + std::to_string(std::get<std::int64_t>(value)); break;
        case TPropKind::Float: {
            const double v = std::get<double>(value);
            if (!std::isfinite(v))
                Fail(c, p, "the value is not a finite number");
            char buffer[32];
            // Without a format, to_chars gives the shortest digits that read back as the same
            // double, whatever the locale: 0.1 gives 0.1 and 5.0 gives 5. That takes at most 24
            // characters, so the buffer is large enough and ec needs no test.
            auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
            FOut += ' ' + std::string(buffer, end);
            break;
        }
        case TPropKind::Bool: FOut += std::get<bool>(value) ? " True" : " False"; break;
        case TPropKind::Enum: {
            const std::int64_t ordinal = std::get<std::int64_t>(value);
            // The negative test comes first, because the cast would turn -1 into a huge index.
            if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= p.names.size())
                Fail(c, p, "the ordinal " + std::to_string(ordinal) + " has no identifier");
            FOut += ' ' + p.names[static_cast<std::size_t>(ordinal)];
            break;
        }
        case TPropKind::Set: {
            // Unsigned, so that bit 63 is tested like the others. Bits 5 select elements 0 and 2;
            // no bits at all give [].
            const auto bits = static_cast<std::uint64_t>(std::get<std::int64_t>(value));
            std::string text;
            for (std::size_t i = 0; i < 64; ++i) {
                if (!(bits & (std::uint64_t(1) << i)))
                    continue;
                if (i >= p.names.size())
                    Fail(c, p, "element " + std::to_string(i) + " of the set has no identifier");
                text += (text.empty() ? "" : ", ") + p.names[i];
            }
            FOut += " [" + text + "]";
            break;
        }
        case TPropKind::Reference: FOut += ' ' + ReferenceName(c, p, std::get<TComponent*>(value)); break;
        case TPropKind::Event: {
            const std::string& method = std::get<std::string>(value);
            if (!IsIdentifier(method))
                Fail(c, p, "the method name '" + method + "' is not an identifier");
            FOut += ' ' + method;
            break;
        }
        case TPropKind::String:
            // A string that names a component of the root the reader finds again is
            // written as the reference.
            if (const TComponent* target = p.getReference ? p.getReference(c) : nullptr;
                target && target->Owner() == &FRoot && !target->Name().empty()) {
                FOut += ' ' + target->Name() + '\n';
                return;
            }
            // WriteString ends its own last line, hence the return past the line break below.
            WriteString(c, p, std::get<std::string>(value), indent);
            return;
        }
        FOut += '\n';
    }

    std::string ReferenceName(const TComponent& c, const TPropInfo& p, const TComponent* target)
    {
        // A null target fails here as well; null is the default of a Reference property. The root
        // itself is accepted although it is not in its own list.
        if (target != &FRoot && (!target || target->Owner() != &FRoot))
            Fail(c, p, "it refers to a component outside " + Describe(FRoot));
        if (target->Name().empty())
            Fail(c, p, "it refers to a component without a name");
        return target->Name();
    }

    // Pieces of at most MaxPiece encoded characters, never cutting a '' or a #nnn.
    void WriteString(const TComponent& c, const TPropInfo& p, const std::string& text, const std::string& indent)
    {
        // Starts with one empty piece, so back() is valid even for an empty text.
        std::vector<std::string> pieces(1);
        bool quoted = false;
        auto closePiece = [&] {
            if (quoted)
                pieces.back() += '\'';
            quoted = false;
        };
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t from = at;
            const char32_t ch = ReadUtf8(text, at);
            // A real U+FFFD takes three bytes in UTF-8, so the same result after a single byte
            // marks a malformed one.
            if (ch == 0xFFFD && at - from == 1)
                Fail(c, p, "the text is not valid UTF-8");
            std::string atom;
            if (IsPrintable(ch))
                atom = ch == U'\'' ? "''" : std::string(1, static_cast<char>(ch));
            else
                atom = '#' + std::to_string(static_cast<std::uint32_t>(ch));
            const bool printable = IsPrintable(ch);
            // Opening a quoted run costs two quotes, its start and its later end; a #nnn after a
            // quoted run costs the closing quote. The text It's followed by a line feed becomes
            // 'It''s'#10.
            const std::size_t cost = atom.size() + (printable && !quoted ? 2 : 0) + (!printable && quoted ? 1 : 0);
            // An empty piece takes the atom whatever its length, so no blank piece is produced.
            // Closing also resets quoted, which makes the next printable character open a new
            // quote.
            if (!pieces.back().empty() && pieces.back().size() + cost > MaxPiece) {
                closePiece();
                pieces.emplace_back();
            }
            if (printable && !quoted) {
                pieces.back() += '\'';
                quoted = true;
            } else if (!printable && quoted) {
                closePiece();
            }
            pieces.back() += atom;
        }
        closePiece();
        if (pieces.size() == 1) {
            FOut += ' ' + (pieces[0].empty() ? std::string("''") : pieces[0]) + '\n';
            return;
        }
        // Several pieces start below the property name, each but the last ending in +.
        FOut += '\n';
        for (std::size_t i = 0; i < pieces.size(); ++i)
            FOut += indent + "  " + pieces[i] + (i + 1 < pieces.size() ? " +\n" : "\n");
    }

    void WriteBinary(const qmprint::detail::TDefinedProperties::Entry& block, const std::string& indent)
    {
        std::vector<std::uint8_t> bytes;
        block.write(bytes);
        FOut += indent + block.name + " = {";
        static const char digits[] = "0123456789ABCDEF";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // Also true for the first byte, so data starts on its own line; 33 bytes fill one line
            // and put two digits on the next. A block that yields no bytes gives {}.
            if (i % (HexDigitsPerLine / 2) == 0)
                FOut += '\n' + indent + "  ";
            FOut += digits[bytes[i] >> 4];
            FOut += digits[bytes[i] & 0xF];
        }
        FOut += "}\n";
    }

    static std::string Describe(const TComponent& c) { return c.Name().empty() ? c.ClassName() : c.Name(); }

    [[noreturn]] static void Fail(const TComponent& c, const TPropInfo& p, const std::string& why)
    {
        throw EWriteError("Cannot write " + Describe(c) + "." + p.name + ": " + why);
    }

    const TComponent& FRoot;
    std::string FOut;
};

}  // namespace

std::string TFormWriter::Write(const TComponent& root) const
{
    return Writer(root).Run();
}

std::string WriteComponentToText(const TComponent& root)
{
    return TFormWriter().Write(root);
}
