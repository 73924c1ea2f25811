// Writes a random integer C++ program for the DOS build to standard
// output: globals and arrays of the six integer types, functions of them with
// arithmetic, logic, shifts, divides, comparisons, branches, switches,
// loops and calls, and a main that prints every global.  The same seed
// gives the same program.  Nothing in it is undefined: 32-bit arithmetic
// goes through unsigned helpers, divisors are checked, shift counts
// masked, so every correct processor prints the same.  Casts are C's, as
// `int8_t(f(int16_t(x)))` may parse as a declaration.
//
//   random_program SEED
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The state of a 64-bit xorshift generator. It must not be 0, since shifts and XORs of 0 give 0
// for good.
uint64_t state;

// Each choice in the program draws from this one sequence, so adding, removing or reordering a
// draw changes what a given seed produces from there on.
uint32_t next()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 16);
}

// A number from 0 to n - 1; n must not be 0, so callers that pick from a list need it filled.
uint32_t below(uint32_t n)
{
    return next() % n;
}

struct Type {
    const char* name;
    int bits;
    bool is_signed;
};
// Types are passed around as indexes into this table. Its order matters: loop counters are
// declared uint8_t and recorded as type 1, and main's code treats g0, of type 0, as int8_t.
const Type TYPES[] = {{"int8_t", 8, true},   {"uint8_t", 8, false},  {"int16_t", 16, true},
                      {"uint16_t", 16, false}, {"int32_t", 32, true}, {"uint32_t", 32, false}};
constexpr int TYPE_COUNT = 6;

// For an array, type is that of one element.
struct Variable {
    std::string name;
    int type;
};

// Both result and parameters hold indexes into TYPES, from which call() casts the result and
// writes arguments of the right types.
struct Function {
    std::string name;
    int result;
    std::vector<int> parameters;
};

std::vector<Variable> globals;
std::vector<Variable> arrays;   // of 8 elements each, indexed by a variable's low bits
std::vector<Function> functions;
std::vector<Variable> locals;   // of the function being written: its parameters and loop counters
// How many calls enclose the argument being written; call() raises it around its arguments to
// limit nesting.
int depth_of_calls;
// The first functions call none; the others call only those, and main
// calls any: so the runs stay short.
size_t leaf_count;
// Set once the functions are all written, which lets call() choose from the whole list instead of
// the leaves.
bool writing_main;

// A constant of a type, edges often.
std::string constant(int type)
{
    const Type& t = TYPES[type];
    static const uint32_t edges[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000,
                                     0xffffffff, 10, 3, 7};
    // Two times in three an edge, otherwise a random value. The mask below cuts it to the type's
    // width, so 0x7fff for an int8_t becomes 0xff and is written as -1.
    uint32_t value = below(3) ? edges[below(15)] : next();
    if (t.bits < 32)
        value &= (1u << t.bits) - 1;
    char text[40];
    if (t.is_signed) {
        int32_t v = t.bits == 8 ? static_cast<int8_t>(value) : t.bits == 16 ? static_cast<int16_t>(value)
                                                                               : static_cast<int32_t>(value);
        // The literal 2147483648 does not fit an int, so the lowest value is written as a
        // subtraction that does.
        if (v == INT32_MIN)
            std::snprintf(text, sizeof text, "(%s)(-2147483647 - 1)", t.name);
        else
            std::snprintf(text, sizeof text, "(%s)(%d)", t.name, v);
    } else {
        std::snprintf(text, sizeof text, "(%s)(%uu)", t.name, value);
    }
    return text;
}

// Needs at least one global, as locals is empty for a function without parameters and in main
// outside loops.
std::string plain_variable()
{
    if (!locals.empty() && below(2))
        return locals[below(static_cast<uint32_t>(locals.size()))].name;
    return globals[below(static_cast<uint32_t>(globals.size()))].name;
}

// The cast and the mask keep the index within 0 to 7 even for a negative variable: -1 becomes 255,
// then 7. The index is a plain variable, so elements do not nest.
std::string element(const Variable& array)
{
    return array.name + "[(uint8_t)(" + plain_variable() + ") & 7]";
}

std::string variable()
{
    if (below(5) == 0)
        return element(arrays[below(static_cast<uint32_t>(arrays.size()))]);
    return plain_variable();
}

// Declared ahead because call() writes its arguments with expression(), which in turn may write a
// call.
std::string expression(int type, int depth);

std::string call(int type, int depth)
{
    // A function is listed only after its body is written, so none can reach itself. With 3
    // functions leaf_count is 1: f0 and f1 find nothing to call, f2 can call f0, and main can call
    // all three.
    const size_t callable = writing_main ? functions.size() : functions.size() > leaf_count ? leaf_count : 0;
    // A call may stand in another call's arguments, but one level further in a constant takes its
    // place.
    if (callable == 0 || depth_of_calls > 1)
        return constant(type);
    const Function& f = functions[below(static_cast<uint32_t>(callable))];
    std::string text = "(" + std::string(TYPES[type].name) + ")(" + f.name + "(";
    ++depth_of_calls;
    for (size_t i = 0; i < f.parameters.size(); ++i)
        text += (i ? ", " : "") + expression(f.parameters[i], depth + 1);
    --depth_of_calls;
    return text + "))";
}

// Returns the text of an expression cast to the given type. The operands get a type of their own,
// so conversions between widths and signs are exercised too. The text starts with a cast whose
// operand is in parentheses, so it can stand beside an operator without precedence changing its
// meaning.
std::string expression(int type, int depth)
{
    const char* t = TYPES[type].name;
    // Operators stop at depth 3; at depth 4 only a variable or a constant is written, which ends
    // the recursion.
    if (depth > 3 || below(4) == 0)
        return below(3) ? "(" + std::string(t) + ")(" + variable() + ")" : constant(type);
    const int u = static_cast<int>(below(TYPE_COUNT));
    const char* un = TYPES[u].name;
    // Separate statements fix the order of the draws; within one chain of + the compiler could
    // choose it. Both operands are drawn even where the operator uses only a.
    const std::string a = expression(u, depth + 1);
    const std::string b = expression(u, depth + 1);
    const bool wide = TYPES[u].bits == 32;
    switch (below(17)) {
    // Bytes and words are promoted to int: their sums and differences
    // fit, and bytes' products; a word's product may not.
    case 0: return "(" + std::string(t) + ")(" + (wide ? "add<" + std::string(un) + ">(" + a + ", " + b + ")" : a + " + " + b) + ")";
    case 1: return "(" + std::string(t) + ")(" + (wide ? "sub<" + std::string(un) + ">(" + a + ", " + b + ")" : a + " - " + b) + ")";
    // 255 * 255 = 65,025 fits an int, but 65,535 * 65,535 is over 4 billion and does not, so words
    // go through mul as well.
    case 2:
        return "(" + std::string(t) + ")(" +
               (TYPES[u].bits > 8 ? "mul<" + std::string(un) + ">(" + a + ", " + b + ")" : a + " * " + b) + ")";
    case 3: return "(" + std::string(t) + ")(divide<" + un + ">(" + a + ", " + b + "))";
    case 4: return "(" + std::string(t) + ")(remainder<" + un + ">(" + a + ", " + b + "))";
    case 5: return "(" + std::string(t) + ")(" + a + " & " + b + ")";
    case 6: return "(" + std::string(t) + ")(" + a + " | " + b + ")";
    case 7: return "(" + std::string(t) + ")(" + a + " ^ " + b + ")";
    case 8: return "(" + std::string(t) + ")(shift_left<" + un + ">(" + a + ", " + b + "))";
    // Bytes and words are shifted as 32-bit ints, so a count up to 15 is defined for them, even
    // beyond a byte's width.
    case 9: return "(" + std::string(t) + ")(" + a + " >> (" + b + " & " + std::to_string(wide ? 31 : 15) + "))";
    case 10: {
        static const char* const comparisons[] = {"<", "<=", ">", ">=", "==", "!="};
        return "(" + std::string(t) + ")(" + a + " " + comparisons[below(6)] + " " + b + ")";
    }
    case 11: return "(" + std::string(t) + ")(" + a + " ? " + b + " : " + expression(u, depth + 1) + ")";
    case 12: return "(" + std::string(t) + ")(~" + a + ")";
    // A promoted byte or word can be negated, as -(-32768) fits an int; the lowest int32_t cannot,
    // hence the unsigned helper.
    case 13: return "(" + std::string(t) + ")(" + (wide ? "sub<" + std::string(un) + ">(0, " + a + ")" : "-" + a) + ")";
    case 14: return "(" + std::string(t) + ")(!" + a + ")";
    case 15: return "(" + std::string(t) + ")(rotate<" + un + ">(" + a + ", " + b + "))";
    default: return call(type, depth);
    }
}

// Appends count statements to out, calling itself for nested blocks. counters is shared by the
// whole function body, so loop counter names do not repeat within it.
void statements(std::string& out, int indent, int count, int depth, int& counters)
{
    const std::string pad(indent * 4, ' ');
    for (int i = 0; i < count; ++i) {
        // Below depth 2 only assignments are written, which bounds the nesting. Elsewhere half the
        // statements are assignments.
        const uint32_t kind = depth > 2 ? 0 : below(8);
        if (kind <= 3) {
            // Assignments to globals only: loop counters stay the loops'.
            if (below(4) == 0) {
                const Variable& array = arrays[below(static_cast<uint32_t>(arrays.size()))];
                out += pad + element(array) + " = " + expression(array.type, 0) + ";\n";
                continue;
            }
            const Variable& target = globals[below(static_cast<uint32_t>(globals.size()))];
            out += pad + target.name + " = " + expression(target.type, 0) + ";\n";
        } else if (kind == 4) {
            out += pad + "if (" + expression(static_cast<int>(below(TYPE_COUNT)), 1) + ") {\n";
            statements(out, indent + 1, 1 + static_cast<int>(below(3)), depth + 1, counters);
            out += pad + "} else {\n";
            statements(out, indent + 1, 1 + static_cast<int>(below(2)), depth + 1, counters);
            out += pad + "}\n";
        } else if (kind == 5) {
            const int type = static_cast<int>(below(TYPE_COUNT));
            // The mask gives 0 to 7 while at most cases 0 to 5 are written, so default can be
            // reached: with 2 cases, 2 to 7 go there.
            out += pad + "switch (" + expression(type, 1) + " & 7) {\n";
            const int cases = 2 + static_cast<int>(below(5));
            for (int c = 0; c < cases; ++c) {
                out += pad + "case " + std::to_string(c) + ":\n";
                statements(out, indent + 1, 1, depth + 1, counters);
                // One case in four gets no break and falls through into the next.
                if (below(4))
                    out += pad + "    break;\n";
            }
            out += pad + "default:\n";
            statements(out, indent + 1, 1, depth + 1, counters);
            out += pad + "}\n";
        } else if (kind == 6 && depth < 2) {
            // Loops are written only at depths 0 and 1 and run 1 to 6 times, so two nested ones
            // run the inner body at most 36 times.
            const std::string counter = "i" + std::to_string(counters++);
            out += pad + "for (uint8_t " + counter + " = 0; " + counter + " < " + std::to_string(1 + below(6)) +
                   "; ++" + counter + ") {\n";
            // The body may read the counter while it is listed here; it is taken off again because
            // its scope ends with the loop.
            locals.push_back({counter, 1});
            statements(out, indent + 1, 1 + static_cast<int>(below(3)), depth + 1, counters);
            locals.pop_back();
            out += pad + "}\n";
        } else {
            // Also reached by a loop drawn at depth 2. The XOR keeps the target's old value in
            // play, so earlier results still count.
            const Variable& target = globals[below(static_cast<uint32_t>(globals.size()))];
            out += pad + target.name + " = (" + TYPES[target.type].name + ")(" + target.name + " ^ " +
                   call(target.type, 0) + ");\n";
        }
    }
}

// Copied to the output as it stands; expression() writes calls to these helpers by name, so the
// two must agree. rotate masks the value to its width first, to drop the sign bits of a promoted
// negative: the byte 0x81 rotated by 1 gives 0x102 | 1, cut to 0x03.
const char PROLOGUE[] = R"(// A random program: every global printed at the end.
#include <stdint.h>

#include "console.h"
#include "format.h"

namespace {

// Arithmetic without undefined behaviour: 32-bit sums, differences and
// products in unsigned, divisors of 0 (and -1, for the most negative
// dividend) answered without dividing, shift counts masked.
template <class T> T add(T a, T b) { return T(uint32_t(a) + uint32_t(b)); }
template <class T> T sub(T a, T b) { return T(uint32_t(a) - uint32_t(b)); }
template <class T> T mul(T a, T b) { return T(uint32_t(a) * uint32_t(b)); }
template <class T> T divide(T a, T b)
{
    if (b == 0)
        return a;
    if (T(-1) < T(0) && b == T(-1))
        return T(0u - uint32_t(a));
    return T(a / b);
}
template <class T> T remainder(T a, T b)
{
    if (b == 0 || (T(-1) < T(0) && b == T(-1)))
        return a;
    return T(a % b);
}
template <class T> T shift_left(T a, T b) { return T(uint32_t(a) << (uint32_t(b) & 31)); }
template <class T> T rotate(T a, T b)
{
    constexpr uint32_t bits = sizeof(T) * 8;
    const uint32_t n = uint32_t(b) & (bits - 1);
    const uint32_t value = uint32_t(a) & (bits == 32 ? 0xffffffffu : (1u << bits) - 1);
    return n == 0 ? a : T(value << n | value >> (bits - n));
}

)";

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: random_program SEED\n");
        return 2;
    }
    // The multiplier spreads neighbouring seeds apart, and the 1 makes seed 0 start from state 1
    // instead of 0, where the generator would stick.
    state = std::strtoull(argv[1], nullptr, 10) * 0x9e3779b97f4a7c15ull + 1;
    // The first numbers are thrown away, as a state with few bits set, such as seed 0's, needs
    // some steps to mix.
    for (int i = 0; i < 4; ++i)
        next();
    std::string out = PROLOGUE;
    const int global_count = 6 + static_cast<int>(below(6));
    for (int i = 0; i < global_count; ++i) {
        // There are 6 to 11 globals and the first six take each type once, so all types occur in
        // each program.
        const int type = i < TYPE_COUNT ? i : static_cast<int>(below(TYPE_COUNT));
        globals.push_back({"g" + std::to_string(i), type});
        out += std::string(TYPES[type].name) + " g" + std::to_string(i) + " = " + constant(type) + ";\n";
    }
    for (int i = 0; i < 3; ++i) {
        const int type = static_cast<int>(below(TYPE_COUNT));
        arrays.push_back({"a" + std::to_string(i), type});
        out += std::string(TYPES[type].name) + " a" + std::to_string(i) + "[8] = {";
        for (int k = 0; k < 8; ++k)
            out += (k ? ", " : "") + constant(type);
        out += "};\n";
    }
    out += "\n";
    const int function_count = 3 + static_cast<int>(below(5));
    // With 3 to 7 functions this is 1 to 3.
    leaf_count = static_cast<size_t>(function_count / 2);
    for (int f = 0; f < function_count; ++f) {
        Function function{"f" + std::to_string(f), static_cast<int>(below(TYPE_COUNT)), {}};
        const int parameter_count = static_cast<int>(below(4));
        locals.clear();
        // About half the functions are kept from being inlined, so real calls occur as well as
        // whatever the compiler inlines.
        std::string head = std::string(below(2) ? "__attribute__((noinline)) " : "") + TYPES[function.result].name +
                           " " + function.name + "(";
        for (int p = 0; p < parameter_count; ++p) {
            const int type = static_cast<int>(below(TYPE_COUNT));
            function.parameters.push_back(type);
            locals.push_back({"p" + std::to_string(p), type});
            head += std::string(p ? ", " : "") + TYPES[type].name + " p" + std::to_string(p);
        }
        out += head + ")\n{\n";
        // The random body may not read a parameter, and this avoids the warning for it.
        for (int p = 0; p < parameter_count; ++p)
            out += "    (void)p" + std::to_string(p) + ";\n";
        int counters = 0;
        statements(out, 1, 2 + static_cast<int>(below(6)), 0, counters);
        out += "    return " + expression(function.result, 0) + ";\n}\n\n";
        // Added only now, after its own body and return expression, so that it cannot call itself.
        functions.push_back(function);
    }
    // The last function's parameters would otherwise still be offered as variables in main.
    locals.clear();
    writing_main = true;
    out += "}  // namespace\n\nint main()\n{\n";
    int counters = 0;
    // Calls each function at least once, whatever the random statements chose, and folds its
    // result into g0 so that it can affect the printed values.
    for (size_t f = 0; f < functions.size(); ++f) {
        const Function& function = functions[f];
        std::string text = "    g0 = (int8_t)(g0 ^ (int8_t)(" + function.name + "(";
        for (size_t p = 0; p < function.parameters.size(); ++p)
            text += (p ? ", " : "") + expression(function.parameters[p], 1);
        out += text + ")));\n";
    }
    statements(out, 1, 4, 0, counters);
    // The cast lets one format serve all six types; a uint32_t of 4294967295 prints as -1.
    for (const Variable& v : globals)
        out += "    print(\"" + v.name + " %ld\\n\", (int32_t)(" + v.name + "));\n";
    for (const Variable& a : arrays)
        out += "    for (int i = 0; i < 8; ++i)\n        print(\"" + a.name + " %ld\\n\", (int32_t)(" + a.name +
               "[i]));\n";
    out += "    console::flush();\n    return 0;\n}\n";
    std::fputs(out.c_str(), stdout);
    return 0;
}
