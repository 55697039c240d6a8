/*
 * Turns filter text into a tree of conditions and applies that tree in two ways: as an SQL
 * condition with bound values, or directly on a row of variants held in memory. TParser reads one
 * token ahead, resolves field names to indexes, and fixes the type of each literal while parsing,
 * so bad filters fail before any row is read. TSqlWriter and Evaluate then walk the same finished
 * tree, and a change to the meaning of a node must be made in both. A field index refers to the
 * list given to Parse, so rows and the quoting callback must use that order.
 */
#include "platform/data/Filter_p.h"

#include "platform/core/Exceptions.h"
#include "platform/data/FieldValue_p.h"
#include "platform/text/FormatDateTime.h"
#include "platform/text/NumberText.h"
#include "platform/text/Utf8.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cstdint>

namespace qmprint::detail {

namespace {

// Minus is a token of its own, so the number text never carries a sign; ParseOperand joins the two
// again.
enum class TTok { End, Name, String, Number, Minus, LParen, RParen, Op, And, Or, Not, Is, Null, True, False };
enum class TCmp { Eq, Ne, Lt, Gt, Le, Ge };
// What a comparison compares: the values of both sides are taken into one of these.
enum class TDomain { Number, Text, Date, Bool };

// A default token is End with empty text, which Advance relies on when it returns at the end of
// the input. Offset counts bytes into the filter text and points at the first byte of the token,
// including an opening quote or bracket.
struct TToken {
    TTok Kind = TTok::End;
    std::string Text;  // name, string contents, number text, operator
    std::size_t Offset = 0;
};

// The character at `p` and its length in bytes; malformed UTF-8 reads as U+FFFD.
char32_t CodePointAt(std::string_view s, std::size_t p, std::size_t& length)
{
    std::size_t next = p;
    const char32_t cp = ReadUtf8(s, next);
    length = next - p;
    return cp;
}

// Letters of any script start a name (so that "Año" is a field name); quotes and other
// punctuation do not, so that a typographic quote reads as what it is.
bool IdentStart(std::string_view s, std::size_t p, std::size_t& length)
{
    char32_t cp = CodePointAt(s, p, length);
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp == '_' || (cp >= 0x80 && QChar::isLetter(cp));
}

// The call to IdentStart decodes the same character again and sets the same length. Digits are
// accepted here but not by IdentStart, so "Año2" is one name while "2Año" is rejected as a
// malformed number.
bool IdentPart(std::string_view s, std::size_t p, std::size_t& length)
{
    char32_t cp = CodePointAt(s, p, length);
    return IdentStart(s, p, length) || (cp >= '0' && cp <= '9') || (cp >= 0x80 && QChar::isLetterOrNumber(cp));
}

// A type that is neither numeric, date/time nor boolean is compared as text. Blob fields would
// land there too, but ParseOperand refuses them before this is asked.
TDomain DomainOf(TFieldType type)
{
    if (IsNumericType(type))
        return TDomain::Number;
    if (IsDateTimeType(type))
        return TDomain::Date;
    if (type == ftBoolean)
        return TDomain::Bool;
    return TDomain::Text;
}

}  // namespace

// Either a field or a typed literal. A literal is held twice: as the variant that SQL binds, and
// as plain members so that Evaluate need not convert it again for each row. Typed fills both from
// the same token, which keeps the two in step.
struct TOperand {
    int Field = -1;  // index into the fields, or -1 for a literal
    TFieldType Type = ftUnknown;
    QVariant Literal;  // for SQL: the bound value
    // The literal taken into its domain, for evaluation in memory.
    double Number = 0;
    // Meaningful only while Whole is set. Integers beyond 2^53 need it: 9007199254740993 and
    // 9007199254740992 become the same double, but stay different here.
    std::int64_t Integer = 0;
    bool Whole = false;
    std::string Text;
    bool Bool = false;
};

// Which members count depends on Op: chains and Not use Items, Compare uses both operands with Cmp
// and Domain, while IsNull and Prefix use Left and Negate. Each node owns its children, and Items
// of a chain holds at least two terms because ParseChain returns a single term without wrapping
// it.
struct TFilterNode {
    enum Kind { And, Or, Not, Compare, IsNull, Prefix } Op = Compare;
    // And / Or: the terms of the chain, flat; Not: the one negated term.
    std::vector<std::unique_ptr<TFilterNode>> Items;
    TOperand Left, Right;
    TCmp Cmp = TCmp::Eq;
    TDomain Domain = TDomain::Text;
    bool Negate = false;
    std::string PrefixText;
    // Counted in characters for substr in SQL, whereas the comparison in memory uses the byte size
    // of PrefixText. For 'Mü*' this is 2, while PrefixText has 3 bytes in UTF-8.
    std::size_t PrefixLength = 0;
};

namespace {

// Recursive descent with one token of lookahead: FTok is the next token not yet consumed, and each
// parse method leaves it just after what it read. The text and the field list are referred to, not
// copied, so both must outlive Run; the tree copies the strings it needs.
class TParser {
public:
    TParser(std::string_view text, const std::vector<TFilterField>& fields) : FText(text), FFields(fields) {}

    // The encoding check comes first, so that lexing and error positions work on well-formed text.
    // After the expression only End may remain, which catches a stray ')' or a second condition
    // without 'and' or 'or'. Empty text fails as well, in ParseOperand, because a condition is
    // expected.
    std::unique_ptr<TFilterNode> Run()
    {
        CheckUtf8();
        Advance();
        auto node = ParseOr();
        if (FTok.Kind != TTok::End)
            Fail(FTok, "unexpected " + Describe(FTok));
        return node;
    }

private:
    // Offsets are bytes, but the message gives a position in characters counted from 1. In "Año ?"
    // the question mark is at byte offset 5, after 4 characters, and is reported at position 5.
    [[noreturn]] void FailAt(std::size_t offset, const std::string& problem) const
    {
        throw EDatabaseError(
            "Filter error at position " + std::to_string(CharCount(FText.substr(0, offset)) + 1) + ": " + problem);
    }
    [[noreturn]] void Fail(const TToken& t, const std::string& problem) const { FailAt(t.Offset, problem); }

    // A string literal is bound as text by one dataset and compared as bytes by another:
    // only well-formed text gives every dataset the same rows.
    void CheckUtf8() const
    {
        for (std::size_t p = 0; p < FText.size();) {
            const std::size_t start = p;
            // ReadUtf8 gives U+FFFD both for malformed bytes and for a properly encoded U+FFFD.
            // Comparing the three source bytes tells them apart, so a replacement character that
            // the user really typed is accepted.
            if (ReadUtf8(FText, p) == U'\xFFFD' && FText.substr(start, 3) != "\xEF\xBF\xBD")
                FailAt(start, "the filter is not valid UTF-8 text");
        }
    }

    // Parentheses and 'not' open a level each; the chains of and / or do not, however long.
    void Enter(const TToken& t)
    {
        // Bounds the recursion of the parser, and with it the depth of Not and of mixed chains in
        // the tree that Evaluate and TSqlWriter recurse through. The count is lowered only after a
        // level parsed successfully; a failure throws and ends the whole parse, so no cleanup is
        // needed.
        if (++FDepth > TFilter::MaxNesting)
            Fail(t, "more than " + std::to_string(TFilter::MaxNesting) + " levels of parentheses and 'not'");
    }

    static std::string Describe(const TToken& t)
    {
        switch (t.Kind) {
        case TTok::End: return "end of filter";
        case TTok::String: return "'" + t.Text + "'";
        default: return "'" + t.Text + "'";
        }
    }

    // Replaces FTok with the next token. Callers that still need the current one, for its text or
    // for an error position, have to copy it first, as ParseUnary does with the opening
    // parenthesis.
    void Advance()
    {
        std::size_t& p = FPos;
        while (p < FText.size() && (FText[p] == ' ' || FText[p] == '\t' || FText[p] == '\r' || FText[p] == '\n'))
            ++p;
        FTok = TToken{};
        FTok.Offset = p;
        if (p >= FText.size())
            return;
        unsigned char c = static_cast<unsigned char>(FText[p]);
        auto single = [&](TTok kind) {
            FTok.Kind = kind;
            FTok.Text = std::string(1, char(c));
            ++p;
        };
        if (c == '(')
            return single(TTok::LParen);
        if (c == ')')
            return single(TTok::RParen);
        if (c == '-')
            return single(TTok::Minus);
        if (c == '=' || c == '<' || c == '>' || c == '!') {
            std::size_t start = p++;
            // Takes the longest operator: '=' may follow any of the four characters, '>' only '<'.
            // This also forms "==", which ParseCondition later rejects as unknown. "=>" becomes
            // two operators, and the second fails where an operand is expected.
            if (p < FText.size() && (FText[p] == '=' || (c == '<' && FText[p] == '>')))
                ++p;
            FTok.Kind = TTok::Op;
            FTok.Text = std::string(FText.substr(start, p - start));
            if (FTok.Text == "!")
                FailAt(start, "invalid character '!'");
            return;
        }
        if (c == '\'') {
            std::string value;
            ++p;
            for (;;) {
                if (p >= FText.size())
                    FailAt(FTok.Offset, "unterminated string");
                if (FText[p] == '\'') {
                    // A doubled quote inside a string stands for one quote: 'O''Neil' yields
                    // O'Neil. The test must look at the following byte before the string is
                    // closed, or the text would end at the first half of the pair.
                    if (p + 1 < FText.size() && FText[p + 1] == '\'') {
                        value += '\'';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                value += FText[p++];
            }
            FTok.Kind = TTok::String;
            FTok.Text = std::move(value);
            return;
        }
        if (c == '[') {
            // The name runs to the first ']', so it cannot contain one, and there is no escape. It
            // skips the keyword table, which makes [and] or [null] usable as field names, and
            // names with spaces possible.
            std::size_t close = FText.find(']', p + 1);
            if (close == std::string_view::npos)
                FailAt(p, "missing ']' after field name");
            FTok.Kind = TTok::Name;
            FTok.Text = std::string(FText.substr(p + 1, close - p - 1));
            p = close + 1;
            if (FTok.Text.empty())
                FailAt(FTok.Offset, "empty field name");
            return;
        }
        if ((c >= '0' && c <= '9')
            || (c == '.' && p + 1 < FText.size() && FText[p + 1] >= '0' && FText[p + 1] <= '9')) {
            std::size_t start = p;
            auto digits = [&] {
                while (p < FText.size() && FText[p] >= '0' && FText[p] <= '9')
                    ++p;
            };
            digits();
            if (p < FText.size() && FText[p] == '.') {
                ++p;
                digits();
            }
            if (p < FText.size() && (FText[p] == 'e' || FText[p] == 'E')) {
                // The exponent is taken only when a digit follows it, with or without a sign. In
                // "1e" or "1e+" the position stays on the 'e', and the check below then reports an
                // invalid number.
                std::size_t e = p + 1;
                if (e < FText.size() && (FText[e] == '+' || FText[e] == '-'))
                    ++e;
                if (e < FText.size() && FText[e] >= '0' && FText[e] <= '9') {
                    p = e;
                    digits();
                }
            }
            std::size_t length = 0;
            // A number must not run straight into a name: "12abc" is an error instead of 12
            // followed by abc. Only the first offending character is added to the message, giving
            // '12a'.
            if (p < FText.size() && IdentPart(FText, p, length))
                FailAt(start, "invalid number '" + std::string(FText.substr(start, p - start + length)) + "'");
            FTok.Kind = TTok::Number;
            FTok.Text = std::string(FText.substr(start, p - start));
            return;
        }
        if (std::size_t length = 0; IdentStart(FText, p, length)) {
            std::size_t start = p;
            while (p < FText.size() && IdentPart(FText, p, length))
                p += length;
            FTok.Text = std::string(FText.substr(start, p - start));
            static const std::pair<const char*, TTok> keywords[] = {
                {"and", TTok::And},
                {"or", TTok::Or},
                {"not", TTok::Not},
                {"is", TTok::Is},
                {"null", TTok::Null},
                {"true", TTok::True},
                {"false", TTok::False},
            };
            FTok.Kind = TTok::Name;
            // Keywords are recognised after the whole word was read, so "order" is a name and not
            // 'or' followed by "der".
            for (const auto& [word, kind] : keywords)
                if (SameText(FTok.Text, word))
                    FTok.Kind = kind;
            return;
        }
        // Show the whole character, not one byte of it.
        std::size_t length = 1;
        CodePointAt(FText, p, length);
        FailAt(p, "invalid character '" + std::string(FText.substr(p, length)) + "'");
    }

    // `(a or b) or c` is the one chain a or b or c.
    static void AddTerm(TFilterNode& chain, std::unique_ptr<TFilterNode> term)
    {
        // Moves the terms over in their written order. That order matters to both readers of the
        // tree: Evaluate stops at the first deciding term, and the binds follow the order of the
        // text.
        if (term->Op == chain.Op) {
            for (auto& item : term->Items)
                chain.Items.push_back(std::move(item));
        } else {
            chain.Items.push_back(std::move(term));
        }
    }

    // One method serves both levels: the terms of an Or chain are And chains, and the terms of an
    // And chain are unary expressions. So 'and' binds tighter: a = 1 or b = 2 and c = 3 becomes
    // Or[a = 1, And[b = 2, c = 3]].
    std::unique_ptr<TFilterNode> ParseChain(TFilterNode::Kind kind)
    {
        const TTok separator = kind == TFilterNode::Or ? TTok::Or : TTok::And;
        auto term = [&] { return kind == TFilterNode::Or ? ParseChain(TFilterNode::And) : ParseUnary(); };
        auto first = term();
        if (FTok.Kind != separator)
            return first;
        auto chain = std::make_unique<TFilterNode>();
        chain->Op = kind;
        AddTerm(*chain, std::move(first));
        while (FTok.Kind == separator) {
            Advance();
            AddTerm(*chain, term());
        }
        return chain;
    }

    std::unique_ptr<TFilterNode> ParseOr() { return ParseChain(TFilterNode::Or); }

    // 'not' covers the next unary expression only: not a = 1 and b = 2 negates just a = 1.
    // Parentheses make no node of their own; the inner node is returned as it is, which lets
    // AddTerm merge a chain of the same kind.
    std::unique_ptr<TFilterNode> ParseUnary()
    {
        if (FTok.Kind == TTok::Not) {
            Enter(FTok);
            Advance();
            auto node = std::make_unique<TFilterNode>();
            node->Op = TFilterNode::Not;
            node->Items.push_back(ParseUnary());
            --FDepth;
            return node;
        }
        if (FTok.Kind == TTok::LParen) {
            TToken open = FTok;
            Enter(open);
            Advance();
            auto inner = ParseOr();
            if (FTok.Kind != TTok::RParen)
                Fail(FTok,
                    "missing ')' for the '(' at position " + std::to_string(CharCount(FText.substr(0, open.Offset)) + 1)
                        + ", found " + Describe(FTok));
            Advance();
            --FDepth;
            return inner;
        }
        return ParseCondition();
    }

    // A field or a literal; literals are typed once the other side is known.
    struct TRawOperand {
        TToken Tok;
        bool Negative = false;
        int Field = -1;
    };

    // Reads one side of a comparison without deciding its domain, since '5' in quotes may turn out
    // to be a number, a text or a boolean. The parameter completes the "expected ..." message.
    TRawOperand ParseOperand(const char* expectation)
    {
        TRawOperand r;
        r.Tok = FTok;
        switch (FTok.Kind) {
        case TTok::Name: {
            // The search does not stop at a hit, so among several names that SameText treats as
            // equal the last one is used.
            for (std::size_t i = 0; i < FFields.size(); ++i)
                if (SameText(FFields[i].Name, FTok.Text))
                    r.Field = static_cast<int>(i);
            if (r.Field < 0)
                Fail(FTok, "unknown field '" + FTok.Text + "'");
            if (FFields[static_cast<std::size_t>(r.Field)].Type == ftBlob)
                Fail(FTok, "field '" + FTok.Text + "' holds binary data and cannot be filtered");
            break;
        }
        case TTok::Minus: {
            Advance();
            if (FTok.Kind != TTok::Number)
                Fail(FTok, "expected a number after '-', found " + Describe(FTok));
            // The token kept is the number after the sign, not the minus, so later checks see a
            // Number and messages quote it without its sign. Blanks between the two are allowed.
            r.Tok = FTok;
            r.Negative = true;
            break;
        }
        case TTok::String:
        case TTok::Number:
        case TTok::True:
        case TTok::False: break;
        case TTok::Null: Fail(FTok, "null can only be tested with 'is null' or 'is not null'");
        default: Fail(FTok, std::string("expected ") + expectation + ", found " + Describe(FTok));
        }
        Advance();
        return r;
    }

    // Reads a null test or a comparison. A comparison passes through three steps that depend on
    // each other: both raw operands are read, the domain is chosen from them, and only then are
    // literals converted, because a literal on the left may get its type from a field on the
    // right.
    std::unique_ptr<TFilterNode> ParseCondition()
    {
        TRawOperand left = ParseOperand("a field name or a value");
        auto node = std::make_unique<TFilterNode>();
        if (FTok.Kind == TTok::Is) {
            if (left.Field < 0)
                Fail(left.Tok, "'is null' needs a field before it");
            Advance();
            node->Op = TFilterNode::IsNull;
            if (FTok.Kind == TTok::Not) {
                node->Negate = true;
                Advance();
            }
            if (FTok.Kind != TTok::Null)
                Fail(FTok, "expected 'null' after 'is', found " + Describe(FTok));
            Advance();
            node->Left.Field = left.Field;
            node->Left.Type = FFields[static_cast<std::size_t>(left.Field)].Type;
            return node;
        }
        if (FTok.Kind != TTok::Op)
            Fail(FTok,
                "expected a comparison operator (= <> < > <= >=) after " + Describe(left.Tok) + ", found "
                    + Describe(FTok));
        TToken op = FTok;
        static const std::pair<const char*, TCmp> ops[] = {{"=", TCmp::Eq}, {"<>", TCmp::Ne}, {"!=", TCmp::Ne},
            {"<", TCmp::Lt}, {">", TCmp::Gt}, {"<=", TCmp::Le}, {">=", TCmp::Ge}};
        bool known = false;
        for (const auto& [text, cmp] : ops)
            if (op.Text == text) {
                node->Cmp = cmp;
                known = true;
            }
        if (!known)
            Fail(op, "unknown operator '" + op.Text + "'");
        Advance();
        TRawOperand right = ParseOperand("a field name or a value");

        // The domain comes from the field side; with two literals from the literals.
        TDomain domain = TDomain::Text;
        // With a field on either side the literal has to adapt to it: Qty > '5' compares numbers
        // when Qty is numeric. Two fields must share a domain, so an integer field can be compared
        // with a float field but not with a text field.
        if (left.Field >= 0 || right.Field >= 0) {
            const TRawOperand& f = left.Field >= 0 ? left : right;
            domain = DomainOf(FFields[static_cast<std::size_t>(f.Field)].Type);
            if (left.Field >= 0 && right.Field >= 0
                && DomainOf(FFields[static_cast<std::size_t>(right.Field)].Type) != domain)
                Fail(right.Tok,
                    "fields '" + left.Tok.Text + "' and '" + right.Tok.Text
                        + "' hold different kinds of values and cannot be compared");
        } else if (left.Tok.Kind == TTok::Number && right.Tok.Kind == TTok::Number) {
            domain = TDomain::Number;
        } else if ((left.Tok.Kind == TTok::True || left.Tok.Kind == TTok::False)
            && (right.Tok.Kind == TTok::True || right.Tok.Kind == TTok::False)) {
            // Two strings fall through all these branches and keep the Text default.
            domain = TDomain::Bool;
        } else if (left.Tok.Kind != right.Tok.Kind) {
            Fail(right.Tok, "cannot compare " + Describe(left.Tok) + " with " + Describe(right.Tok));
        }
        node->Domain = domain;

        // A prefix match: a string field compared by = or <> with 'text*'.
        const TRawOperand* fieldSide = left.Field >= 0 ? &left : (right.Field >= 0 ? &right : nullptr);
        const TRawOperand* literalSide = left.Field >= 0 ? &right : &left;
        // The star counts only as the last character, and only with = or <>; in Name < 'A*' it is
        // an ordinary character. The literal may stand on either side. 'A*' gives the prefix "A",
        // and '*' alone gives an empty prefix that matches each value that is not null.
        if (fieldSide && literalSide->Field < 0 && domain == TDomain::Text && literalSide->Tok.Kind == TTok::String
            && !literalSide->Tok.Text.empty() && literalSide->Tok.Text.back() == '*'
            && (node->Cmp == TCmp::Eq || node->Cmp == TCmp::Ne)) {
            node->Op = TFilterNode::Prefix;
            node->Negate = node->Cmp == TCmp::Ne;
            node->Left.Field = fieldSide->Field;
            node->Left.Type = FFields[static_cast<std::size_t>(fieldSide->Field)].Type;
            node->PrefixText = literalSide->Tok.Text.substr(0, literalSide->Tok.Text.size() - 1);
            node->PrefixLength = CharCount(node->PrefixText);
            return node;
        }

        // Both calls to Typed get the type and name of the field side, so that a literal is
        // converted for that field and the message can name it. For a comparison of two literals
        // they stay ftUnknown and empty.
        TFieldType fieldType = fieldSide ? FFields[static_cast<std::size_t>(fieldSide->Field)].Type : ftUnknown;
        std::string fieldName = fieldSide ? fieldSide->Tok.Text : std::string();
        node->Left = Typed(left, domain, fieldType, fieldName);
        node->Right = Typed(right, domain, fieldType, fieldName);
        return node;
    }

    // Turns a raw operand into its final form. A field needs just its index and type; a literal is
    // converted once into the domain, and one that does not convert ends the parse with an error
    // at its own position.
    TOperand Typed(const TRawOperand& r, TDomain domain, TFieldType fieldType, const std::string& fieldName)
    {
        TOperand o;
        if (r.Field >= 0) {
            o.Field = r.Field;
            o.Type = FFields[static_cast<std::size_t>(r.Field)].Type;
            return o;
        }
        const std::string forField = fieldName.empty() ? std::string() : " for field '" + fieldName + "'";
        const TToken& t = r.Tok;
        switch (domain) {
        case TDomain::Number: {
            if (t.Kind != TTok::Number && t.Kind != TTok::String)
                Fail(t, "expected a number" + forField + ", found " + Describe(t));
            std::string text = (r.Negative ? "-" : "") + t.Text;
            if (!TryStrToFloat(text, o.Number, TFormatSettings::Invariant()))
                Fail(t, "'" + t.Text + "' is not a number" + forField);
            // Whole numbers are bound as 64-bit integers and others as doubles. 5 sets Number,
            // Integer and Whole; 2.5 sets only Number, so comparisons with it are made as doubles.
            o.Whole = TryStrToInt64(text, o.Integer);
            if (o.Whole)
                o.Literal = QVariant::fromValue<qlonglong>(o.Integer);
            else
                o.Literal = o.Number;
            return o;
        }
        case TDomain::Text:
            if (t.Kind != TTok::String)
                Fail(t, "expected a quoted text" + forField + ", found " + Describe(t));
            o.Text = t.Text;
            o.Literal = QString::fromStdString(t.Text);
            return o;
        case TDomain::Bool:
            if (t.Kind == TTok::True || t.Kind == TTok::False) {
                o.Bool = t.Kind == TTok::True;
            } else if (t.Kind == TTok::String || t.Kind == TTok::Number) {
                if (!ValueToBoolean(QString::fromStdString((r.Negative ? "-" : "") + t.Text), o.Bool))
                    Fail(t, "'" + t.Text + "' is not True or False" + forField);
            } else {
                Fail(t, "expected True or False" + forField + ", found " + Describe(t));
            }
            o.Literal = o.Bool;
            return o;
        case TDomain::Date: {
            if (t.Kind != TTok::String)
                Fail(t, "expected a date in quotes" + forField + ", found " + Describe(t));
            TDateTime value = 0;
            bool ok = ParseIsoDateTime(t.Text, value);
            // ISO text is tried first, and TryStrToDate sees only what that refused. A time field
            // skips the second attempt, because a calendar date is no time of day.
            if (!ok && fieldType != ftTime)
                ok = TryStrToDate(t.Text, value);
            if (!ok)
                Fail(t, "'" + t.Text + "' is not a valid " + (fieldType == ftTime ? "time" : "date") + forField);
            o.Number = value;
            // SQLite keeps dates as ISO text; PostgreSQL and the others read it too.
            // A literal with a time of day compared with a date field keeps its time.
            TFieldType textType = fieldType == ftUnknown ? ftDateTime : fieldType;
            // A fraction in the value is a time of day: noon leaves .5, so the test is true and
            // the literal is written with its time. Written as ftDate it would lose the noon, and
            // SQL would compare with another value than the one kept in Number.
            if (textType == ftDate && value != static_cast<double>(static_cast<std::int64_t>(value)))
                textType = ftDateTime;
            o.Literal = QString::fromStdString(IsoText(value, textType));
            return o;
        }
        }
        return o;
    }

    std::string_view FText;
    const std::vector<TFilterField>& FFields;
    std::size_t FPos = 0;
    TToken FTok;
    int FDepth = 0;
};

// SQL's three truth values.
enum class TTruth { False, True, Unknown };

// Unknown stays unknown when negated. Hence a row whose Name is null passes neither Name = 'x' nor
// not Name = 'x'.
TTruth Not(TTruth t)
{
    return t == TTruth::Unknown ? t : (t == TTruth::True ? TTruth::False : TTruth::True);
}

// Uses only == and < of the type, and derives the other four operators from them. Texts are
// therefore ordered byte by byte, with "Z" before "a", and False comes before True.
template <class T>
TTruth CompareValues(const T& a, const T& b, TCmp cmp)
{
    bool r = false;
    switch (cmp) {
    case TCmp::Eq: r = a == b; break;
    case TCmp::Ne: r = !(a == b); break;
    case TCmp::Lt: r = a < b; break;
    case TCmp::Gt: r = b < a; break;
    case TCmp::Le: r = !(b < a); break;
    case TCmp::Ge: r = !(a < b); break;
    }
    return r ? TTruth::True : TTruth::False;
}

// One side of a comparison, read from the row into the comparison's domain.
struct TValue {
    bool Null = false;
    double Number = 0;
    std::int64_t Integer = 0;
    bool Whole = false;
    std::string Text;
    bool Bool = false;
};

// For a literal the prepared members are copied and Null stays false. For a field the variant is
// converted at each call, and a value that does not convert throws instead of counting as null, so
// that a row is not silently left out.
TValue Read(const TOperand& o, TDomain domain, const QVariant* row)
{
    TValue v;
    if (o.Field < 0) {
        v.Number = o.Number;
        v.Integer = o.Integer;
        v.Whole = o.Whole;
        v.Text = o.Text;
        v.Bool = o.Bool;
        return v;
    }
    const QVariant& raw = row[o.Field];
    if (IsNullValue(raw)) {
        v.Null = true;
        return v;
    }
    bool ok = true;
    switch (domain) {
    case TDomain::Number:
        // Both Integer and Number are filled, since the other side may not be whole: a field value
        // of 3 against the literal 2.5 is compared as 3.0 and 2.5. An integer field whose stored
        // value does not read as an integer is tried as a float before it is refused.
        if (IsIntegerType(o.Type) && ValueToInteger(raw, v.Integer)) {
            v.Whole = true;
            v.Number = static_cast<double>(v.Integer);
        } else {
            ok = ValueToFloat(raw, v.Number);
        }
        break;
    case TDomain::Text: v.Text = ValueToUtf8(raw); break;
    case TDomain::Date: ok = ValueToDateTime(raw, v.Number); break;
    case TDomain::Bool: ok = ValueToBoolean(raw, v.Bool); break;
    }
    if (!ok)
        throw EConvertError("Filter: the value '" + ValueToUtf8(raw) + "' of a " + std::string(FieldTypeName(o.Type))
            + " field cannot be compared");
    return v;
}

// Computes the truth of a node for one row. The row is indexed without a bounds check, so it must
// hold a value for each field index used in the tree.
TTruth Evaluate(const TFilterNode& n, const QVariant* row)
{
    switch (n.Op) {
    case TFilterNode::And:
    case TFilterNode::Or: {
        // SQL's logic: one deciding term (false for and, true for or) settles the chain;
        // else an unknown term leaves it unknown.
        const TTruth decides = n.Op == TFilterNode::And ? TTruth::False : TTruth::True;
        TTruth result = n.Op == TFilterNode::And ? TTruth::True : TTruth::False;
        for (const auto& item : n.Items) {
            const TTruth t = Evaluate(*item, row);
            // Returning at once also means that later terms are not read, so a value in them that
            // cannot be converted raises no error for this row. An unknown term does not stop the
            // loop: unknown and false is still false.
            if (t == decides)
                return t;
            if (t == TTruth::Unknown)
                result = t;
        }
        return result;
    }
    case TFilterNode::Not: return Not(Evaluate(*n.Items.front(), row));
    case TFilterNode::IsNull: {
        bool isNull = IsNullValue(row[n.Left.Field]);
        // A null test gives true or false, not unknown, so it is the way to select rows with
        // nulls.
        return (isNull != n.Negate) ? TTruth::True : TTruth::False;
    }
    case TFilterNode::Prefix: {
        const QVariant& raw = row[n.Left.Field];
        if (IsNullValue(raw))
            return TTruth::Unknown;
        std::string text = ValueToUtf8(raw);
        // A text shorter than the prefix simply compares unequal, because compare limits the count
        // to what is there. A null was sorted out above, so <> 'A*' does not accept null values,
        // just as NULL <> ? is not true in SQL.
        bool starts = text.compare(0, n.PrefixText.size(), n.PrefixText) == 0;
        return (starts != n.Negate) ? TTruth::True : TTruth::False;
    }
    case TFilterNode::Compare: {
        TValue a = Read(n.Left, n.Domain, row);
        TValue b = Read(n.Right, n.Domain, row);
        if (a.Null || b.Null)
            return TTruth::Unknown;
        switch (n.Domain) {
        case TDomain::Number:
            // The exact comparison is used only if both sides are whole; otherwise both fall back
            // to Number, which is set in either case.
            if (a.Whole && b.Whole)
                return CompareValues(a.Integer, b.Integer, n.Cmp);
            return CompareValues(a.Number, b.Number, n.Cmp);
        case TDomain::Date: return CompareValues(a.Number, b.Number, n.Cmp);
        case TDomain::Text: return CompareValues(a.Text, b.Text, n.Cmp);
        case TDomain::Bool: return CompareValues(a.Bool, b.Bool, n.Cmp);
        }
    }
    }
    return TTruth::Unknown;
}

const char* CmpText(TCmp cmp)
{
    switch (cmp) {
    case TCmp::Eq: return " = ";
    case TCmp::Ne: return " <> ";
    case TCmp::Lt: return " < ";
    case TCmp::Gt: return " > ";
    case TCmp::Le: return " <= ";
    case TCmp::Ge: return " >= ";
    }
    return " = ";
}

// Appends to a string and a bind list owned by the caller of ToSql, and keeps only references to
// them. Each '?' is written together with a push to Binds, in text order, so the nth placeholder
// belongs to the nth value added. Text and values of the filter reach SQL through binds alone.
struct TSqlWriter {
    const std::function<std::string(int)>& Quote;
    std::vector<QVariant>& Binds;
    std::string& Out;
    int Depth = 0;     // parentheses open now
    int MaxDepth = 0;  // the deepest they went

    // Each condition and each pair is put in parentheses, so the result does not depend on
    // operator precedence and can be embedded in a larger condition.
    void Open()
    {
        Out += '(';
        MaxDepth = std::max(MaxDepth, ++Depth);
    }
    void Close()
    {
        Out += ')';
        --Depth;
    }

    void Operand(const TOperand& o)
    {
        if (o.Field >= 0) {
            Out += Quote(o.Field);
        } else {
            Out += '?';
            Binds.push_back(o.Literal);
        }
    }

    // A chain is written as a balanced tree of pairs: a flat list of n terms nests only
    // log2(n) deep, where SQLite takes neither a thousand-deep expression tree nor more than
    // a few dozen parentheses, and PostgreSQL flattens the pairs again.
    void Chain(const TFilterNode& n, std::size_t from, std::size_t to)
    {
        if (to - from == 1) {
            Node(*n.Items[from]);
            return;
        }
        // Five terms split into 2 and 3, giving ((a AND b) AND (c AND (d AND e))). The range must
        // not be empty, or the halving would not end; a chain has at least two terms, and both
        // halves of a longer range get at least one.
        const std::size_t middle = from + (to - from) / 2;
        Open();
        Chain(n, from, middle);
        Out += n.Op == TFilterNode::And ? " AND " : " OR ";
        Chain(n, middle, to);
        Close();
    }

    void Node(const TFilterNode& n)
    {
        switch (n.Op) {
        case TFilterNode::And:
        case TFilterNode::Or: Chain(n, 0, n.Items.size()); return;
        case TFilterNode::Not:
            Open();
            Out += "NOT ";
            Node(*n.Items.front());
            Close();
            return;
        case TFilterNode::IsNull:
            Open();
            Out += Quote(n.Left.Field);
            Out += n.Negate ? " IS NOT NULL" : " IS NULL";
            Close();
            return;
        case TFilterNode::Prefix:
            // The length is our own count, not text from the filter.
            Open();
            // Cutting the field and comparing with = treats % and _ in the prefix as ordinary
            // characters, which LIKE would not. Name = 'Mü*' becomes (substr(Name, 1, 2) = ?) with
            // Mü bound, around whatever quoting Quote adds.
            Out += "substr(" + Quote(n.Left.Field) + ", 1, " + std::to_string(n.PrefixLength)
                + (n.Negate ? ") <> ?" : ") = ?");
            Binds.push_back(QString::fromStdString(n.PrefixText));
            Close();
            return;
        case TFilterNode::Compare:
            Open();
            Operand(n.Left);
            Out += CmpText(n.Cmp);
            Operand(n.Right);
            Close();
            return;
        }
    }
};

}  // namespace

// Defined here because destroying the tree through its std::unique_ptr needs the complete
// TFilterNode.
TFilter::~TFilter() = default;

// A syntax or type error leaves as an exception, so a filter that is returned has a complete tree;
// ToSql and Accept rely on that when they dereference FRoot.
std::unique_ptr<TFilter> TFilter::Parse(std::string_view text, const std::vector<TFilterField>& fields)
{
    std::unique_ptr<TFilter> filter(new TFilter);
    filter->FRoot = TParser(text, fields).Run();
    return filter;
}

// Values are added after those already in binds, so a caller may have placed earlier parameters
// there. Pass null for depth when the nesting is of no interest.
std::string TFilter::ToSql(const std::function<std::string(int)>& quote, std::vector<QVariant>& binds, int* depth) const
{
    std::string out;
    TSqlWriter writer{quote, binds, out};
    writer.Node(*FRoot);
    if (depth)
        *depth = writer.MaxDepth;
    return out;
}

// Unknown counts as not accepted, like a row for which a WHERE condition is NULL. Throws if a
// field value that is needed cannot be converted.
bool TFilter::Accept(const QVariant* row) const
{
    return Evaluate(*FRoot, row) == TTruth::True;
}

}  // namespace qmprint::detail
