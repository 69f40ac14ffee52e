// The "plural=" expression of a catalog header: a recursive-descent parser over C's operator
// precedence, and a tree evaluated in unsigned 64-bit arithmetic as GNU gettext evaluates it
// (a negative count is a huge one; "n-5" at n = 0 wraps). Both the parser's recursion and the
// tree's height are bounded, so hostile text cannot exhaust the stack (evaluation recurses over
// the tree too).
#include <cstdlib>
#include <cstring>
#include <limits>
#include <quarn/locale/gnu_gettext.hpp>
#include <vector>

namespace quarn {
namespace locale {
namespace gnu_gettext {
namespace lambda {

expr::~expr() = default;

namespace {

using value_type = unsigned long long;

// Deep enough for every real rule (they nest a dozen levels at most).
constexpr int max_depth = 200;

enum class op : unsigned char {
  number, identity, logical_not, negate,
  multiply, divide, remainder, add, subtract,
  less, greater, less_equal, greater_equal, equal, not_equal,
  logical_and, logical_or, conditional,
};

// A node of the tree, its operands by index in the program.
struct step {
  op kind;
  value_type value;  // number
  int first;         // operand, left operand or condition
  int second;        // right operand or the branch taken when true
  int third;         // the branch taken when false
};

// The tree held flat: evaluation is a switch per node, not a virtual call, and destruction
// does not recurse.
class program final : public expr {
 public:
  explicit program(std::vector<step> steps, int root) : steps_(std::move(steps)), root_(root) {}
  long long operator()(long long n) const override {
    return static_cast<long long>(run(root_, static_cast<value_type>(n)));
  }

 private:
  value_type run(int index, value_type n) const {
    const step& s = steps_[static_cast<std::size_t>(index)];
    switch (s.kind) {
      case op::number: return s.value;
      case op::identity: return n;
      case op::logical_not: return run(s.first, n) == 0 ? 1 : 0;
      case op::negate: return 0 - run(s.first, n);
      case op::conditional: return run(s.first, n) != 0 ? run(s.second, n) : run(s.third, n);
      // Nodes have no side effects: skipping the right operand cannot change a result.
      case op::logical_and: return run(s.first, n) != 0 && run(s.second, n) != 0;
      case op::logical_or: return run(s.first, n) != 0 || run(s.second, n) != 0;
      default: break;
    }
    const value_type a = run(s.first, n);
    const value_type b = run(s.second, n);
    switch (s.kind) {
      case op::multiply: return a * b;
      // GNU gettext's division by zero raises SIGFPE; a catalog must not end the program.
      case op::divide: return b == 0 ? 0 : a / b;
      case op::remainder: return b == 0 ? 0 : a % b;
      case op::add: return a + b;
      case op::subtract: return a - b;
      case op::less: return a < b;
      case op::greater: return a > b;
      case op::less_equal: return a <= b;
      case op::greater_equal: return a >= b;
      case op::equal: return a == b;
      case op::not_equal: return a != b;
      default: return 0;
    }
  }

  std::vector<step> steps_;
  int root_;
};

// Token kinds beyond single characters (which stand for themselves).
enum token : int {
  end_of_text = 0,
  number_token = 256,
  greater_equal_token, less_equal_token, equal_token, not_equal_token, and_token, or_token,
};

// A subtree (its root's index, -1 for none) and its height.
struct node {
  int index = -1;
  int height = 0;
  explicit operator bool() const { return index >= 0; }
};

class parser {
 public:
  explicit parser(const char* text) : cursor_(text) { next(); }

  plural_ptr parse() {
    const node result = parse_conditional();
    if (!result || token_ != end_of_text) return nullptr;
    return plural_ptr(new program(std::move(steps_), result.index));
  }

 private:
  void next() {
    while (*cursor_ == ' ' || *cursor_ == '\t' || *cursor_ == '\r' || *cursor_ == '\n') ++cursor_;
    const char c = *cursor_;
    if (c == '\0') {
      token_ = end_of_text;
      return;
    }
    if (c >= '0' && c <= '9') {
      char* after = nullptr;
      const unsigned long long v = std::strtoull(cursor_, &after, 10);
      const auto top = static_cast<value_type>(std::numeric_limits<long long>::max());
      value_ = v >= top ? top : v;
      cursor_ = after;
      token_ = number_token;
      return;
    }
    static const struct {
      char text[3];
      int kind;
    } pairs[] = {{">=", greater_equal_token}, {"<=", less_equal_token}, {"==", equal_token},
                 {"!=", not_equal_token},     {"&&", and_token},        {"||", or_token}};
    for (const auto& pair : pairs) {
      if (c == pair.text[0] && cursor_[1] == pair.text[1]) {
        token_ = pair.kind;
        cursor_ += 2;
        return;
      }
    }
    token_ = static_cast<unsigned char>(c);
    ++cursor_;
  }

  // Counts one level of the parser's recursion for as long as it lives.
  class depth_guard {
   public:
    explicit depth_guard(int& depth) : depth_(depth) { ++depth_; }
    ~depth_guard() { --depth_; }
    depth_guard(const depth_guard&) = delete;
    depth_guard& operator=(const depth_guard&) = delete;
    bool too_deep() const { return depth_ > max_depth; }

   private:
    int& depth_;
  };

  node add(step s, int height) {
    node result;
    if (height > max_depth) return result;
    steps_.push_back(s);
    result.index = static_cast<int>(steps_.size() - 1);
    result.height = height;
    return result;
  }

  node make_binary(op o, node left, node right) {
    const int height = 1 + (left.height > right.height ? left.height : right.height);
    return add(step{o, 0, left.index, right.index, -1}, height);
  }

  node parse_conditional() {
    const depth_guard guard(depth_);
    if (guard.too_deep()) return node();
    node test = parse_or();
    if (!test || token_ != '?') return test;
    next();
    node yes = parse_conditional();
    if (!yes || token_ != ':') return node();
    next();
    node no = parse_conditional();
    if (!no) return node();
    int height = test.height > yes.height ? test.height : yes.height;
    height = 1 + (height > no.height ? height : no.height);
    return add(step{op::conditional, 0, test.index, yes.index, no.index}, height);
  }

  // One left-associative level: operands from `operand`, operators from `op_for`.
  template <class Operand, class OpFor>
  node parse_level(Operand operand, OpFor op_for) {
    node left = (this->*operand)();
    op o;
    while (left && op_for(token_, o)) {
      next();
      node right = (this->*operand)();
      if (!right) return node();
      left = make_binary(o, left, right);
    }
    return left;
  }

  node parse_or() {
    return parse_level(&parser::parse_and, [](int t, op& o) {
      o = op::logical_or;
      return t == or_token;
    });
  }
  node parse_and() {
    return parse_level(&parser::parse_equality, [](int t, op& o) {
      o = op::logical_and;
      return t == and_token;
    });
  }
  node parse_equality() {
    return parse_level(&parser::parse_relation, [](int t, op& o) {
      o = t == equal_token ? op::equal : op::not_equal;
      return t == equal_token || t == not_equal_token;
    });
  }
  node parse_relation() {
    return parse_level(&parser::parse_sum, [](int t, op& o) {
      switch (t) {
        case '<': o = op::less; return true;
        case '>': o = op::greater; return true;
        case less_equal_token: o = op::less_equal; return true;
        case greater_equal_token: o = op::greater_equal; return true;
        default: return false;
      }
    });
  }
  node parse_sum() {
    return parse_level(&parser::parse_product, [](int t, op& o) {
      o = t == '+' ? op::add : op::subtract;
      return t == '+' || t == '-';
    });
  }
  node parse_product() {
    return parse_level(&parser::parse_unary, [](int t, op& o) {
      switch (t) {
        case '*': o = op::multiply; return true;
        case '/': o = op::divide; return true;
        case '%': o = op::remainder; return true;
        default: return false;
      }
    });
  }

  node parse_unary() {
    const depth_guard guard(depth_);
    if (guard.too_deep()) return node();
    if (token_ == '!' || token_ == '-') {
      const op o = token_ == '!' ? op::logical_not : op::negate;
      next();
      node operand = parse_unary();
      if (!operand) return node();
      return add(step{o, 0, operand.index, -1, -1}, operand.height + 1);
    }
    if (token_ == '(') {
      next();
      node inner = parse_conditional();
      if (!inner || token_ != ')') return node();
      next();
      return inner;
    }
    if (token_ == number_token) {
      const value_type value = value_;
      next();
      return add(step{op::number, value, -1, -1, -1}, 1);
    }
    if (token_ == 'n') {
      next();
      return add(step{op::identity, 0, -1, -1, -1}, 1);
    }
    return node();
  }

  const char* cursor_;
  std::vector<step> steps_;
  int token_ = end_of_text;
  value_type value_ = 0;
  int depth_ = 0;
};

}  // namespace

plural_ptr compile(const char* expression) {
  if (expression == nullptr) return nullptr;
  return parser(expression).parse();
}

}  // namespace lambda
}  // namespace gnu_gettext
}  // namespace locale
}  // namespace quarn
