#pragma once

namespace quillex {

// Root of the show's objects: windows and fire strips.
class ShowObject {
 public:
  virtual ~ShowObject() = default;
  virtual void Done() {}
};

}  // namespace quillex
