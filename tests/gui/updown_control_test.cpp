// The up-down control with a real QLineEdit buddy, as the dialog manager creates both from a
// template: stepping by arrow keys and arrow buttons within the set or the default range, the
// buddy's typed value, the text it writes, and where it puts itself and its buddy.
#include "common/program_ids.h"
#include "common_controls.h"
#include "winport/user/dialog_template.h"
#include "window_handles.h"

#include <commctrl.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The frames and rate fields' controls in both dialogs.
constexpr DWORD dialogStyle = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                               UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

winport::ControlTemplate UpDownTemplate(DWORD style) {
  winport::ControlTemplate control;
  control.style = style;
  control.id = IDC_FRAMES_UPDOWN;  // as in both programs' dialogs
  control.className = "msctls_updown32";
  control.text = "Spin1";
  return control;
}

// A dialog with the frames field and its up-down control, placed as the template places them.
class UpDownDialog : public ::testing::Test {
 protected:
  void Create(DWORD style, const QRect& fieldRect = {54, 86, 45, 18},
              const QRect& controlRect = {100, 87, 17, 17}) {
    dialog->resize(300, 200);
    field = new QLineEdit(dialog.get());
    field->setGeometry(fieldRect);
    control = winport::CreateCommonControl(UpDownTemplate(style), controlRect, dialog.get(), field);
    ASSERT_NE(control, nullptr);
    dialog->show();
    field->setFocus();
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    LRESULT result = -12345;
    EXPECT_TRUE(winport::SendCommonControlMessage(control, message, wParam, lParam, result));
    return result;
  }
  void TearDown() override {
    dialog.reset();
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
  }

  std::unique_ptr<QWidget> dialog = std::make_unique<QWidget>();
  QLineEdit* field = nullptr;
  QWidget* control = nullptr;
};

// ---- stepping ----------------------------------------------------------------------------------

enum class Act { type, upKey, downKey, upClick, downClick, setPos };

struct Action {
  Act act;
  const char* text = "";  // type: what the user types over the field's text
  short value = 0;        // setPos: UDM_SETPOS's position
};

struct StepCase {
  const char* name;
  DWORD style;
  std::optional<LPARAM> range;  // UDM_SETRANGE's lParam; none: the platform's default range
  std::vector<Action> actions;
  const char* text;  // the field's text afterwards
  short position;    // UDM_GETPOS's low word afterwards
  bool valid;        // its high word zero
};

const LPARAM range2To99 = MAKELONG(99, 2);    // Stackle's frames
const LPARAM range2To999 = MAKELONG(999, 2);  // Kinetro's frames
const Action upKey{Act::upKey}, downKey{Act::downKey}, upClick{Act::upClick},
    downClick{Act::downClick};
Action Type(const char* text) { return {Act::type, text}; }
Action SetPos(short value) { return {Act::setPos, "", value}; }

const StepCase stepCases[] = {
    {"up_key_steps_up", dialogStyle, range2To99, {Type("10"), upKey}, "11", 11, true},
    {"down_key_steps_down", dialogStyle, range2To99, {Type("10"), downKey}, "9", 9, true},
    {"upper_button_steps_up", dialogStyle, range2To99, {Type("10"), upClick}, "11", 11, true},
    {"lower_button_steps_down", dialogStyle, range2To99, {Type("10"), downClick}, "9", 9, true},
    {"up_key_stops_at_the_maximum", dialogStyle, range2To99,
     {Type("98"), upKey, upKey, upKey}, "99", 99, true},
    {"upper_button_stops_at_the_maximum", dialogStyle, range2To999,
     {Type("999"), upClick, upClick}, "999", 999, true},
    {"down_key_stops_at_the_minimum", dialogStyle, range2To99,
     {Type("3"), downKey, downKey, downKey}, "2", 2, true},
    {"lower_button_stops_at_the_minimum", dialogStyle, range2To999,
     {Type("2"), downClick, downClick}, "2", 2, true},
    {"typed_value_is_read_before_the_step", dialogStyle, range2To999,
     {Type("64"), upKey, Type("50"), upClick}, "51", 51, true},
    {"typed_value_then_down_key", dialogStyle, range2To999, {Type("500"), downKey}, "499", 499,
     true},
    // A control whose range is never set steps in the platform's default range.
    {"default_range_up_key_lowers", dialogStyle, std::nullopt, {Type("30"), upKey}, "29", 29,
     true},
    {"default_range_upper_button_lowers", dialogStyle, std::nullopt, {Type("30"), upClick},
     "29", 29, true},
    {"default_range_down_raises", dialogStyle, std::nullopt, {Type("30"), downKey, downClick},
     "32", 32, true},
    {"default_range_stops_at_0", dialogStyle, std::nullopt, {Type("1"), upKey, upClick}, "0",
     0, true},
    {"default_range_stops_at_100", dialogStyle, std::nullopt,
     {Type("99"), downKey, downClick}, "100", 100, true},
    {"wrap_goes_round_at_the_ends", dialogStyle | UDS_WRAP, range2To99,
     {Type("99"), upKey, downClick}, "99", 99, true},
    // Text that is no position in the range is not taken: the step starts from the last one.
    {"empty_field_steps_from_the_last_position", dialogStyle, range2To99,
     {Type("12"), upKey, Type(""), upKey}, "14", 14, true},
    {"value_past_the_range_is_not_taken", dialogStyle, range2To99,
     {Type("12"), upKey, Type("500"), downKey}, "12", 12, true},
    {"getpos_flags_a_field_with_no_number", dialogStyle, range2To99,
     {Type("12"), upKey, Type("")}, "", 13, false},
    {"getpos_flags_a_field_past_the_range", dialogStyle, range2To99, {Type("100")}, "100", 0,
     false},
    {"setpos_writes_plain_digits", dialogStyle, MAKELONG(30000, 0), {SetPos(12345)}, "12345",
     12345, true},
    {"setpos_comes_back_into_the_range", dialogStyle, range2To99, {SetPos(500)}, "99", 99, true},
    {"without_arrow_keys_the_keys_stay_in_the_field", dialogStyle & ~UDS_ARROWKEYS, range2To99,
     {Type("10"), upKey, downKey}, "10", 10, true},
    {"horizontal_right_button_steps_up", dialogStyle | UDS_HORZ, range2To99,
     {Type("10"), upClick, upClick, downClick}, "11", 11, true},
    // Without UDS_SETBUDDYINT the field's text is not the control's: it steps from its own
    // position (0, below the range's minimum, so the first step comes back to 2).
    {"without_setbuddyint_the_text_stays", dialogStyle & ~UDS_SETBUDDYINT, range2To99,
     {Type("10"), upClick, upKey}, "10", 3, false},
    // From outside the range a step with wrap comes to the nearest end, never round to the other.
    {"wrap_from_below_the_range_comes_to_its_minimum",
     (dialogStyle & ~UDS_SETBUDDYINT) | UDS_WRAP, range2To99, {downClick}, "", 2, false},
    {"blanks_after_the_typed_value_are_taken", dialogStyle, range2To99, {Type("12  "), upKey},
     "13", 13, true},
};

void PrintTo(const StepCase& c, std::ostream* out) { *out << c.name; }

class UpDownSteps : public UpDownDialog, public ::testing::WithParamInterface<StepCase> {
 protected:
  // The middle of the upper (right) or the lower (left) arrow button.
  QPoint ButtonPoint(bool up) const {
    QRect r = control->rect();
    if (GetParam().style & UDS_HORZ)
      return {up ? r.width() * 3 / 4 : r.width() / 4, r.height() / 2};
    return {r.width() / 2, up ? r.height() / 4 : r.height() * 3 / 4};
  }
  void Do(const Action& action) {
    switch (action.act) {
      case Act::type:
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, action.text);
        break;
      case Act::upKey: QTest::keyClick(field, Qt::Key_Up); break;
      case Act::downKey: QTest::keyClick(field, Qt::Key_Down); break;
      case Act::upClick: QTest::mouseClick(control, Qt::LeftButton, {}, ButtonPoint(true)); break;
      case Act::downClick:
        QTest::mouseClick(control, Qt::LeftButton, {}, ButtonPoint(false));
        break;
      case Act::setPos: Send(UDM_SETPOS, 0, MAKELONG(action.value, 0)); break;
    }
  }
};

TEST_P(UpDownSteps, FieldShowsThePosition) {
  const StepCase& c = GetParam();
  Create(c.style);
  if (c.range) Send(UDM_SETRANGE, 0, *c.range);
  for (const Action& action : c.actions) Do(action);
  EXPECT_EQ(field->text().toStdString(), c.text);
  LRESULT position = Send(UDM_GETPOS);
  EXPECT_EQ(static_cast<short>(LOWORD(position)), c.position);
  EXPECT_EQ(HIWORD(position) == 0, c.valid);
}

INSTANTIATE_TEST_SUITE_P(Table, UpDownSteps, ::testing::ValuesIn(stepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- messages ----------------------------------------------------------------------------------

TEST_F(UpDownDialog, RangeAndPositionAnswerAsDocumented) {
  Create(dialogStyle);
  EXPECT_EQ(Send(UDM_GETRANGE), MAKELONG(0, 100)) << "the default: minimum 100, maximum 0";
  Send(UDM_SETRANGE, 0, 0x20063);
  EXPECT_EQ(Send(UDM_GETRANGE), 0x20063);
  EXPECT_EQ(Send(UDM_SETPOS, 0, MAKELONG(40, 0)), 0) << "the former position";
  EXPECT_EQ(Send(UDM_SETPOS, 0, MAKELONG(41, 0)), 40);
  // Buddies are named by window handles, as the dialog manager gives them.
  auto handleOf = [](QWidget* widget) {
    return reinterpret_cast<LRESULT>(winport::WindowHandleOf(widget));
  };
  EXPECT_EQ(Send(UDM_GETBUDDY), handleOf(field));

  QLineEdit other(dialog.get());
  other.setGeometry(10, 10, 40, 18);
  EXPECT_EQ(Send(UDM_SETBUDDY, static_cast<WPARAM>(handleOf(&other))), handleOf(field));
  EXPECT_EQ(Send(UDM_GETBUDDY), handleOf(&other));
  QTest::keyClick(&other, Qt::Key_Up);
  EXPECT_EQ(other.text().toStdString(), "42") << "the new buddy's keys step it";
  QTest::keyClick(field, Qt::Key_Up);
  EXPECT_EQ(field->text().toStdString(), "41") << "the former buddy is left alone";
  Send(UDM_SETBUDDY, 0);  // lets go of other before it goes
}

TEST_F(UpDownDialog, WithoutAPreviousControlThereIsNoBuddy) {
  control = winport::CreateCommonControl(UpDownTemplate(dialogStyle), {10, 10, 17, 17},
                                         dialog.get(), nullptr);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Send(UDM_GETBUDDY), 0);
  EXPECT_NE(HIWORD(Send(UDM_GETPOS)), 0) << "no buddy: no position read";
  Send(UDM_SETRANGE, 0, range2To99);
  QTest::mouseClick(control, Qt::LeftButton, {}, {8, 3});  // steps with nothing to show it in
  EXPECT_EQ(static_cast<short>(LOWORD(Send(UDM_GETPOS))), 2);
}

// ---- placement ---------------------------------------------------------------------------------

struct PlacementCase {
  const char* name;
  DWORD style;
  QRect control;
  QRect field;
};

// The frames field at (54, 86) 45 x 18 pixels; the control placed beside it at (100, 87) 17 x 17.
const PlacementCase placements[] = {
    // Right edge of the field, as tall as it; the field gives up the control's width.
    {"align_right", dialogStyle, {82, 86, 17, 18}, {54, 86, 28, 18}},
    // Left edge; the field moves right by the control's width and narrows as much.
    {"align_left", (dialogStyle & ~UDS_ALIGNRIGHT) | UDS_ALIGNLEFT, {54, 86, 17, 18},
     {71, 86, 28, 18}},
    {"no_alignment", dialogStyle & ~UDS_ALIGNRIGHT, {100, 87, 17, 17}, {54, 86, 45, 18}},
};

void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }

class UpDownPlacement : public UpDownDialog,
                        public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(UpDownPlacement, ControlAndFieldShareTheFieldsPlace) {
  Create(GetParam().style);
  EXPECT_EQ(control->geometry(), GetParam().control);
  EXPECT_EQ(field->geometry(), GetParam().field);
  EXPECT_TRUE(control->isVisible());
  EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << "not in the tab order";
}

INSTANTIATE_TEST_SUITE_P(Table, UpDownPlacement, ::testing::ValuesIn(placements),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommonControls, OtherClassesAreNotCommonControls) {
  QWidget dialog;
  winport::ControlTemplate control = UpDownTemplate(dialogStyle);
  control.className = "EDIT";
  EXPECT_EQ(winport::CreateCommonControl(control, {0, 0, 10, 10}, &dialog, nullptr), nullptr);
  control.className = "MSCTLS_UPDOWN32";  // class names take no account of case
  EXPECT_NE(winport::CreateCommonControl(control, {0, 0, 10, 10}, &dialog, nullptr), nullptr);
  LRESULT result = 0;
  EXPECT_FALSE(winport::SendCommonControlMessage(&dialog, UDM_GETPOS, 0, 0, result));
}

}  // namespace
