#pragma once
// The enumerations labels and label styles share.

#include "engine/content/Enum.h"

namespace engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class TextAlignment { Left, Center, Right };
// What a label does when its text does not fit: shrink the text to fit, cut it
// off, resize the label to the text, or resize only its height.
enum class TextOverflow { ShrinkContent, ClampContent, ResizeFreely, ResizeHeight };
enum class LabelEffect { None, Shadow, Outline, Outline8 };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FontStyle, {engine::FontStyle::Normal, "Normal"},
                  {engine::FontStyle::Bold, "Bold"}, {engine::FontStyle::Italic, "Italic"},
                  {engine::FontStyle::BoldAndItalic, "BoldAndItalic"});
ENGINE_ENUM_NAMES(engine::TextAlignment, {engine::TextAlignment::Left, "Left"},
                  {engine::TextAlignment::Center, "Center"},
                  {engine::TextAlignment::Right, "Right"});
ENGINE_ENUM_NAMES(engine::TextOverflow, {engine::TextOverflow::ShrinkContent, "ShrinkContent"},
                  {engine::TextOverflow::ClampContent, "ClampContent"},
                  {engine::TextOverflow::ResizeFreely, "ResizeFreely"},
                  {engine::TextOverflow::ResizeHeight, "ResizeHeight"});
ENGINE_ENUM_NAMES(engine::LabelEffect, {engine::LabelEffect::None, "None"},
                  {engine::LabelEffect::Shadow, "Shadow"},
                  {engine::LabelEffect::Outline, "Outline"},
                  {engine::LabelEffect::Outline8, "Outline8"});
