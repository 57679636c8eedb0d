// The page-side half of the bridge, injected at document start into top
// frames of carvelle://app/ only. It defines a frozen `window.carvelleHost`:
//
//   label                    "main" or "ball": the window this page lives in
//   invoke(command, args?)   Promise of the command's JSON result; rejects
//                            with an Error whose message is the host's text
//   listen(event, handler)   subscribes to a host event; returns "unlisten"
//
// Every message carries the per-launch token, which the script keeps in its
// closure: page code, other frames and other origins never see it, and the
// host refuses any message without it.
#pragma once

#include <string>
#include <string_view>

namespace carvelle::bridge {

// Name of the engine's script message handler the bridge posts to.
inline constexpr std::string_view kHandlerName = "carvelleHost";
// Global through which the host delivers events to the page.
inline constexpr std::string_view kEventSink = "__carvelleHostEvent";

std::string bridgeScript(std::string_view token, std::string_view label);

// JavaScript that delivers `event` with a JSON `payload` to the page's listeners.
std::string eventDeliveryScript(std::string_view event, const std::string& payloadJson);

// 32 random bytes as hex: the per-launch token.
std::string newLaunchToken();

}  // namespace carvelle::bridge
