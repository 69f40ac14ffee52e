// A class hierarchy for the tests: single, multi-level, multiple and virtual inheritance,
// exported with the split key/implement macros (implemented in shapes.cpp).
#ifndef QUARN_SERIALIZATION_TEST_SHAPES_HPP
#define QUARN_SERIALIZATION_TEST_SHAPES_HPP

#include <quarn/serialization/base_object.hpp>
#include <quarn/serialization/export.hpp>
#include <quarn/serialization/nvp.hpp>
#include <quarn/serialization/string.hpp>

#include <string>

namespace shapes {

// Abstract, so a loaded pointer to shape always leads to a derived object. That is why the class
// has no export key below, while the concrete shapes have one.
class shape {
 public:
  virtual ~shape() = default;
  virtual std::string kind() const = 0;
  std::string name;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // One function serves both directions, since the & operator saves or loads depending on the
    // archive. The order of the members is therefore the order in the archive, here and in the
    // classes below.
    ar & QUARN_SERIALIZATION_NVP(name);
  }
};

class circle : public shape {
 public:
  std::string kind() const override { return "circle"; }
  double radius = 0;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // The base part goes through the base_object macro rather than a direct call to
    // shape::serialize, so that the archive handles it as an object of its own class and learns
    // how the two classes are related.
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(shape);
    ar & QUARN_SERIALIZATION_NVP(radius);
  }
};

// Two levels below shape.
class ring : public circle {
 public:
  std::string kind() const override { return "ring"; }
  double inner = 0;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    // Names only the direct base. circle in turn serializes shape, so the name, radius and inner
    // value are each written once.
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(circle);
    ar & QUARN_SERIALIZATION_NVP(inner);
  }
};

// A second polymorphic base, so that shape is not at the start of a tagged_square.
class labelled {
 public:
  virtual ~labelled() = default;
  int label_id = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(label_id);
  }
};

// The order of the bases matters: with labelled first, converting between tagged_square and shape
// pointers changes the address, so loading through a shape pointer must apply an offset.
class tagged_square : public labelled, public shape {
 public:
  std::string kind() const override { return "tagged_square"; }
  int side = 0;

  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(labelled);
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(shape);
    ar & QUARN_SERIALIZATION_NVP(side);
  }
};

// A diamond over a virtual base.
class part {
 public:
  virtual ~part() = default;
  int serial = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_NVP(serial);
  }
};

// Virtual inheritance gives a joint a single part shared by both sides, and the address of that
// part relative to left_part depends on the complete object.
class left_part : public virtual part {
 public:
  int left = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(part);
    ar & QUARN_SERIALIZATION_NVP(left);
  }
};

class right_part : public virtual part {
 public:
  int right = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(part);
    ar & QUARN_SERIALIZATION_NVP(right);
  }
};

// Does not name part itself. It is reached through left_part and again through right_part, and
// both paths lead to the same serial.
class joint : public left_part, public right_part {
 public:
  int both = 0;
  template <class Archive>
  void serialize(Archive& ar, const unsigned int) {
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(left_part);
    ar & QUARN_SERIALIZATION_BASE_OBJECT_NVP(right_part);
    ar & QUARN_SERIALIZATION_NVP(both);
  }
};

}  // namespace shapes

// These stand outside the namespace, hence the qualified names. Each class listed here has a
// matching implement line in shapes.cpp, and a new class needs both.
QUARN_CLASS_EXPORT_KEY(shapes::circle)
QUARN_CLASS_EXPORT_KEY(shapes::ring)
QUARN_CLASS_EXPORT_KEY(shapes::tagged_square)
QUARN_CLASS_EXPORT_KEY(shapes::left_part)
QUARN_CLASS_EXPORT_KEY(shapes::right_part)
QUARN_CLASS_EXPORT_KEY(shapes::joint)

#endif
