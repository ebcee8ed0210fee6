// One QApplication for the whole test program, made before the first test and
// destroyed after the last one, while Qt's own globals still exist: a static
// application object would be destroyed after them and crash the exit.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class QtApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) app_ = new QApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[13] = "kestrel-test";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;
};

[[maybe_unused]] const ::testing::Environment* const qt_application =
    ::testing::AddGlobalTestEnvironment(new QtApplication);

}  // namespace
